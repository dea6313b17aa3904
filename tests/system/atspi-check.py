#!/usr/bin/python3
"""The window as a screen reader sees it, over the AT-SPI bus (pyatspi).

Usage: atspi-check.py PID tree QUORVEL_CLI
                                        roles and names of every control (the window's name with the
                                        version quorvel-cli gives); the version box is absent
       atspi-check.py PID key-privacy [--type-with-xdotool]
                                        types a key into the key box (by xdotool on X11, else through
                                        AT-SPI) while listening to the bus: no typed character may be
                                        announced, nor told by the key box
       atspi-check.py PID round-trip QUORVEL_CLI
                                        content, key (set with two characters too many in its
                                        middle, deleted there), encrypt (the hex checked against quorvel-cli
                                        under code page 936, the window's under zh_CN), decrypt,
                                        then the exit button
Prints one line per check ("ok: ..." or "FAIL: ..."); exits 1 if any check failed.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TEXT = "Quorvel 中文 round trip"
KEY = "TOPsecret"
failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    failures += 0 if ok else 1


def application(pid):
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        time.sleep(0.1)
    sys.exit(f"FAIL: no accessible application for process {pid}")


def nodes(root):
    yield root
    for child in root:
        if child is not None:
            yield from nodes(child)


def find(app, role, name):
    for node in nodes(app):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def find_key_box(app):
    """The password box named by the key caption, else an unnamed one (tree reports the name missing)."""
    return find(app, "password text", "密钥") or find(app, "password text", "")


def version_text(cli):
    """The version text of the build, as quorvel-cli --version gives it after the program's name."""
    shown = subprocess.run([cli, "--version"], capture_output=True, check=True).stdout.decode()
    return shown.strip().removeprefix("quorvel-cli ")


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def tree(app, cli):
    title = "Quorvel字符串加密解密器" + version_text(cli)
    check(find(app, "frame", title) is not None, f"the window is a frame named {title}")
    for role, name in [("text", "内容"), ("password text", "密钥"), ("label", "密钥"), ("push button", "加密"),
                       ("push button", "解密"), ("text", "结果"), ("push button", "退出"), ("push button", "更新"),
                       ("push button", "最小化"), ("push button", "最大化"), ("push button", "关闭"),
                       ("link", "Zentovi算命网 八字 命理 解梦 周易 风水 占卜")]:
        check(find(app, role, name) is not None, f"{role} named {name}")
    key_box = find(app, "password text", "密钥")
    if key_box is not None:
        labelled_by = [r.getTarget(0).name for r in key_box.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check(labelled_by == ["密钥"], f"the key box is labelled by the key caption ({labelled_by})")
    link = find(app, "link", "Zentovi算命网 八字 命理 解梦 周易 风水 占卜")
    if link is not None:
        action = link.queryAction()
        check([action.getName(i) for i in range(action.nActions)] == ["Press"], "the link has the action Press")
        check(not link.getState().contains(pyatspi.STATE_FOCUSABLE), "the link stays out of the focus order")
    unnamed = [n.getRoleName() for n in nodes(app) if n.getRoleName() in ("text", "password text") and not n.name]
    check(not unnamed, f"every text box is named, the hidden version box is absent ({unnamed})")
    check(all("2013119" not in n.name for n in nodes(app) if n.getRoleName() != "frame"),
          "the version text is nowhere but in the window's name")


def key_privacy(app, type_with_xdotool):
    key_box = find_key_box(app)
    announced = []

    def listener(event):
        announced.append(f"{event.type} {event.any_data!r}")

    def type_key():
        GLib.timeout_add(1500, pyatspi.Registry.stop)  # whatever happens here
        if type_with_xdotool:
            key_box.queryComponent().grabFocus()
            time.sleep(0.3)
            subprocess.run(["xdotool", "type", "--delay", "60", KEY], check=True)
            subprocess.run(["xdotool", "key", "BackSpace"], check=True)
        else:
            editable = key_box.queryEditableText()
            editable.insertText(0, KEY, len(KEY))
            editable.deleteText(0, 1)
        return False

    events = ["object:text-changed", "object:property-change:accessible-value",
              "object:property-change:accessible-name", "object:property-change:accessible-description"]
    pyatspi.Registry.registerEventListener(listener, *events)
    GLib.timeout_add(300, type_key)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listener, *events)

    inserted = [e for e in announced if e.startswith("object:text-changed:insert")]
    check(len(inserted) > 0, f"typing into the key box is announced ({len(inserted)} insertions)")
    leaked = [e for e in announced if any(c in e.split(" ", 1)[1] for c in KEY)]
    check(not leaked, f"no typed character is announced ({leaked[:3]})")
    told = [text_of(key_box), key_box.name, key_box.description]
    check(not any(c in t for t in told for c in KEY), f"the key box tells nothing of the key ({told})")


def round_trip(app, cli):
    key_box = find_key_box(app)
    expected_hex = subprocess.run([cli, "encrypt", "--key-env", "QUORVEL_TEST_KEY", "--code-page", "936"],
                                  input=TEXT.encode(), env={"QUORVEL_TEST_KEY": KEY}, capture_output=True,
                                  check=True).stdout.decode().strip()
    content, result = find(app, "text", "内容"), find(app, "text", "结果")
    content.queryEditableText().setTextContents(TEXT)
    # The key set with two characters too many in its middle, which are then deleted where they are.
    key_box.queryEditableText().setTextContents(KEY[:3] + "xy" + KEY[3:])
    key_box.queryEditableText().deleteText(3, 5)
    press(find(app, "push button", "加密"))
    time.sleep(0.5)
    hex_text = text_of(result).strip()
    check(hex_text == expected_hex, f"encrypt gives {hex_text}, expected {expected_hex}")
    content.queryEditableText().setTextContents("")
    press(find(app, "push button", "解密"))
    time.sleep(0.5)
    check(text_of(content) == TEXT, f"decrypt gives back {text_of(content)!r}")
    press(find(app, "push button", "退出"))


if __name__ == "__main__":
    pid, mode = int(sys.argv[1]), sys.argv[2]
    app = application(pid)
    if mode == "tree":
        tree(app, sys.argv[3])
    elif mode == "key-privacy":
        key_privacy(app, "--type-with-xdotool" in sys.argv)
    elif mode == "round-trip":
        round_trip(app, sys.argv[3])
    else:
        sys.exit(f"unknown mode {mode}")
    sys.exit(1 if failures else 0)
