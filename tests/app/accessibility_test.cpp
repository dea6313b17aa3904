// What a screen reader learns of the main window: each control's role and name, the key caption
// naming the key box, the advertising label as a link, the version box out of the tree, and the
// key box never giving its text away (not in events, its text, its value or its name).
// Runs offscreen under a zh_CN locale. Offscreen, Qt sends no accessibility events, so the key box's
// events are handed to the program's filter here as the box makes them; tests/system/accessibility-test.sh
// listens to the real AT-SPI bus.
#include "app/Accessibility.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "FormControl.h"
#include "UrlRecorder.h"
#include "app/StartUp.h"
#include "app/TKeyEdit.h"
#include "app/TMemo.h"
#include "app/skin/SkinCaptionButton.h"
#include "app/skin/SkinFrame.h"
#include "app/skin/SkinTitleBar.h"
#include "version/QuorvelVersion.h"

namespace {

const QString Key = QStringLiteral("TOPsecret");

// What every accessibility event carried: its kind, its object and any text in it.
struct Announced {
    QAccessible::Event type;
    QObject* object;
    QString text;
};
QList<Announced> Announced;

void Record(QAccessibleEvent* event) {
    QString text;
    switch (event->type()) {
        case QAccessible::TextInserted:
            text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated: {
            const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            text = update->textRemoved() + update->textInserted();
            break;
        }
        case QAccessible::ValueChanged:
            text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
            break;
        default:
            break;
    }
    Announced.append({event->type(), event->object(), text});
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;
    QAccessible::UpdateHandler filter_ = nullptr;  // the program's, in front of Record

    QWidget* Control(const QString& name) { return FormControl<QWidget>(*form_, name); }
    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    // Every interface under root, depth first.
    static void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& all) {
        all.append(root);
        for (int i = 0; i < root->childCount(); ++i) Walk(root->child(i), all);
    }

private slots:
    void initTestCase() {
        // The recorder stands behind the program's own filter, as the platform's bridge does.
        QAccessible::installUpdateHandler(Record);
        Accessibility::Install();
        filter_ = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(filter_);
        QVERIFY(filter_ && filter_ != Record);
    }
    void init() {
        form_ = StartUp(*static_cast<TApplication*>(qApp));
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Announced.clear();
    }
    void cleanup() { form_.reset(); }

    void rolesAndNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("content box") << "Memo1"   << int(QAccessible::EditableText) << "内容";
        QTest::newRow("key caption") << "Label1"  << int(QAccessible::StaticText)   << "密钥";
        QTest::newRow("key box")     << "Edit1"   << int(QAccessible::EditableText) << "密钥";
        QTest::newRow("encrypt")     << "Button1" << int(QAccessible::Button)       << "加密";
        QTest::newRow("decrypt")     << "Button2" << int(QAccessible::Button)       << "解密";
        QTest::newRow("result box")  << "Memo2"   << int(QAccessible::EditableText) << "结果";
        QTest::newRow("exit")        << "Button3" << int(QAccessible::Button)       << "退出";
        QTest::newRow("update")      << "Button4" << int(QAccessible::Button)       << "更新";
        QTest::newRow("advertising") << "Label9"  << int(QAccessible::Link)         << "Zentovi算命网 八字 命理 解梦 周易 风水 占卜";
        // clang-format on
    }
    void rolesAndNames() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QAccessibleInterface* iface = Of(Control(control));
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void keyCaptionLabelsTheKeyBox() {
        QAccessibleInterface* caption = Of(Control("Label1"));
        QAccessibleInterface* keyBox = Of(Control("Edit1"));
        const auto labelled = caption->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled[0].first->object(), Control("Edit1"));
        const auto labels = keyBox->relations(QAccessible::Label);
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels[0].first->object(), Control("Label1"));
        QVERIFY(keyBox->state().passwordEdit);
    }

    void windowAndTitleBarButtonsAreNamed() {
        SkinFrame* frame = SkinFrame::Of(form_.get());
        QVERIFY(frame);
        QCOMPARE(Of(frame)->role(), QAccessible::Window);
        QCOMPARE(Of(frame)->text(QAccessible::Name),
                 QStringLiteral("Quorvel字符串加密解密器") + QString::fromUtf8(QuorvelVersion::Text));
        SkinTitleBar* bar = frame->titleBar();
        const std::pair<SkinCaptionButton*, QString> buttons[] = {{bar->minimizeButton(), "最小化"},
                                                                  {bar->maximizeButton(), "最大化"},
                                                                  {bar->closeButton(), "关闭"}};
        for (const auto& [button, name] : buttons) {
            QCOMPARE(Of(button)->role(), QAccessible::Button);
            QCOMPARE(Of(button)->text(QAccessible::Name), name);
        }
    }

    // A link a screen reader can press, which opens the advertised site as a click does; the
    // keyboard's focus order still passes it by.
    void advertisingLabelIsALinkWithAnAction() {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QAccessibleInterface* link = Of(Control("Label9"));
        QVERIFY(link->state().linked);
        QVERIFY(!link->state().focusable);
        QCOMPARE(link->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.opened.size(), 1);
        QCOMPARE(Control("Label9")->focusPolicy(), Qt::NoFocus);
        // The caption is a plain caption, with no action of its own.
        QVERIFY(!Of(Control("Label1"))->state().linked);
    }

    void versionBoxIsOutOfTheTree() {
        QList<QAccessibleInterface*> all;
        Walk(Of(SkinFrame::Of(form_.get())), all);
        QVERIFY(all.size() > 10);
        for (QAccessibleInterface* iface : all) {
            QVERIFY(iface->object() != Control("Edit_SoftVer"));
            QVERIFY(!iface->text(QAccessible::Name).contains(QStringLiteral("2013119")) ||
                    iface->role() == QAccessible::Window);
        }
        // Every other control is there.
        for (const char* name :
             {"Memo1", "Label1", "Edit1", "Button1", "Button2", "Memo2", "Button3", "Button4", "Label9"})
            QVERIFY2(std::any_of(all.begin(), all.end(),
                                 [&](QAccessibleInterface* i) { return i->object() == Control(name); }),
                     name);
    }

    // Every event that tells of the key box's text carries the mask character, one per character
    // of the text, never the text; the box tells nothing of its text when asked either.
    void keyBoxNeverGivesItsTextAway() {
        auto* keyBox = static_cast<QLineEdit*>(Control("Edit1"));
        keyBox->setText(Key);
        const QChar mask(keyBox->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, keyBox));
        QAccessibleTextInsertEvent typed(keyBox, 3, QStringLiteral("s"));
        QAccessibleTextRemoveEvent deleted(keyBox, 0, QStringLiteral("TOP"));
        QAccessibleTextUpdateEvent replaced(keyBox, 0, Key, QStringLiteral("Zq"));
        QAccessibleValueChangeEvent value(keyBox, Key);
        for (QAccessibleEvent* event :
             std::initializer_list<QAccessibleEvent*>{&typed, &deleted, &replaced, &value})
            filter_(event);
        const QList<QString> expected = {QString(1, mask), QString(3, mask), QString(Key.size() + 2, mask),
                                         QString(Key.size(), mask)};
        QCOMPARE(Announced.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(Announced[i].object, keyBox);
            QCOMPARE(Announced[i].text, expected[i]);
        }
        QCOMPARE(Announced[0].type, QAccessible::TextInserted);
        QCOMPARE(Announced[2].type, QAccessible::TextUpdated);

        // Other boxes' text goes as it is.
        Announced.clear();
        QAccessibleTextInsertEvent content(Control("Edit_SoftVer"), 0, QStringLiteral("v1"));
        filter_(&content);
        QCOMPARE(Announced.size(), 1);
        QCOMPARE(Announced[0].text, QStringLiteral("v1"));

        QAccessibleInterface* iface = Of(keyBox);
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);
        int start = 0, end = 0;
        for (const QString& told :
             {text->text(0, static_cast<int>(Key.size())), iface->text(QAccessible::Value),
              iface->text(QAccessible::Name), iface->text(QAccessible::Description),
              text->textAtOffset(2, QAccessible::LineBoundary, &start, &end)}) {
            for (const QChar c : Key) QVERIFY2(!told.contains(c), qPrintable(told));
        }
    }

    // A text box packs short lines into one text block; a screen reader learns the same of it as
    // Qt's own interface tells of the same lines in blocks of their own: the text, its length, and
    // the character, word and line at, before and after every offset.
    void textBoxReadsPackedLinesAsLines() {
        const QString lines = QStringLiteral("one two\n\nthree\nfour five six\n");
        auto* memo = static_cast<TMemo*>(Control("Memo1"));
        memo->SetText(lines);
        QCOMPARE(memo->document()->blockCount(), 1);
        QPlainTextEdit peer;  // Qt's interface, a block a line
        peer.setFont(memo->font());
        peer.resize(memo->size());
        peer.setPlainText(lines);
        peer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&peer));
        QAccessibleInterface* packedBox = Of(memo);
        QAccessibleTextInterface* packed = packedBox->textInterface();
        QAccessibleTextInterface* expected = Of(&peer)->textInterface();
        QVERIFY(packed && expected);
        const int count = expected->characterCount();
        QCOMPARE(packed->characterCount(), count);
        QCOMPARE(packed->text(0, count), lines);
        QCOMPARE(packed->text(2, 10), expected->text(2, 10));
        QCOMPARE(packedBox->text(QAccessible::Value), lines);
        using Query =
            QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
        for (const Query query :
             {&QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textBeforeOffset,
              &QAccessibleTextInterface::textAfterOffset}) {
            for (const auto boundary :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
                for (int offset = 0; offset <= count; ++offset) {
                    int start = -2, end = -2, expectedStart = -2, expectedEnd = -2;
                    const QString found = (packed->*query)(offset, boundary, &start, &end);
                    const QString wanted = (expected->*query)(offset, boundary, &expectedStart, &expectedEnd);
                    const QByteArray where =
                        QByteArray::number(offset) + " boundary " + QByteArray::number(boundary);
                    QVERIFY2(found == wanted, where + ": " + found.toUtf8() + " for " + wanted.toUtf8());
                    QVERIFY2(start == expectedStart && end == expectedEnd, where);
                }
            }
        }
    }

    // The text-change events of a text box read its separators as line breaks, at the same offsets.
    void textBoxEventsReadLineBreaks() {
        QObject* memo = Control("Memo2");
        QAccessibleTextInsertEvent inserted(memo, 2, QString::fromUtf16(u"a\u2028b\u2029c"));
        QAccessibleTextRemoveEvent removed(memo, 4, QString::fromUtf16(u"\u2028\u2028"));
        QAccessibleTextUpdateEvent updated(memo, 0, QString::fromUtf16(u"x\u2028"),
                                           QString::fromUtf16(u"\u2029y"));
        for (QAccessibleEvent* event :
             std::initializer_list<QAccessibleEvent*>{&inserted, &removed, &updated})
            filter_(event);
        QCOMPARE(Announced.size(), 3);
        QCOMPARE(Announced[0].text, QStringLiteral("a\nb\nc"));
        QCOMPARE(Announced[1].text, QStringLiteral("\n\n"));
        QCOMPARE(Announced[2].text, QStringLiteral("x\n\ny"));
        QCOMPARE(Announced[2].type, QAccessible::TextUpdated);
        QCOMPARE(Announced[2].object, memo);
    }

    // A whole text set through a text box's interface is packed as any other, and Ctrl+Z takes it back.
    void textBoxTextSetThroughItsInterfaceUndoes() {
        auto* memo = static_cast<TMemo*>(Control("Memo1"));
        memo->SetText(QStringLiteral("before"));
        Of(memo)->setText(QAccessible::Value, QStringLiteral("one\ntwo\nthree"));
        QCOMPARE(memo->Text(), QStringLiteral("one\r\ntwo\r\nthree"));
        QCOMPARE(memo->document()->blockCount(), 1);
        memo->undo();
        QCOMPARE(memo->Text(), QStringLiteral("before"));
    }

    // An edit a screen reader or another assistive tool makes through the key box's interface
    // changes the key at the places it names, as the same edit by keys would.
    void keyBoxEditsApplyWhereTheyAreNamed_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("cursor");
        // clang-format off
        QTest::newRow("delete the start")     << "delete"  << 0 << 3  << ""       << "secret"      << 0;
        QTest::newRow("delete the middle")    << "delete"  << 2 << 5  << ""       << "TOcret"      << 2;
        QTest::newRow("delete past the end")  << "delete"  << 6 << 99 << ""       << "TOPsec"      << 6;
        QTest::newRow("insert in the middle") << "insert"  << 3 << 3  << "XY"     << "TOPXYsecret" << 5;
        QTest::newRow("insert several lines") << "insert"  << 3 << 3  << "ab\ncd" << "TOPabsecret" << 5;
        QTest::newRow("replace the middle")   << "replace" << 1 << 3  << "xyz"    << "Txyzsecret"  << 4;
        QTest::newRow("backwards range")      << "delete"  << 5 << 2  << ""       << "TOPsecret"   << 9;
        QTest::newRow("set the contents")     << "value"   << 0 << 0  << "new"    << "new"         << 3;
        QTest::newRow("clear the contents")   << "value"   << 0 << 0  << ""       << ""            << 0;
        // clang-format on
    }
    void keyBoxEditsApplyWhereTheyAreNamed() {
        QFETCH(QString, edit);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(int, cursor);
        auto* keyBox = static_cast<TKeyEdit*>(Control("Edit1"));
        keyBox->setText(Key);
        QAccessibleInterface* iface = Of(keyBox);
        QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
        QVERIFY(editable);
        if (edit == "delete") editable->deleteText(start, end);
        if (edit == "insert") editable->insertText(start, text);
        if (edit == "replace") editable->replaceText(start, end, text);
        if (edit == "value") iface->setText(QAccessible::Value, text);
        QCOMPARE(QString::fromStdU16String(std::u16string(keyBox->Key())), key);
        QCOMPARE(keyBox->text(), QString(key.size(), QChar(0)));  // the line edit holds no character of it
        QCOMPARE(keyBox->cursorPosition(), cursor);
        QCOMPARE(iface->textInterface()->characterCount(), key.size());
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
