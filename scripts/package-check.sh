#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (any tag fails, pedantic and informational ones
# included), installs it with apt-get as a user would (as root), runs the installed quorvel-cli,
# validates the installed desktop entry and AppStream data, and removes the package again unless it
# was installed before.
# Argument: a configured build folder to package from (default: `make package`, which uses
# build/release).
# Needs dpkg-dev (dpkg-shlibdeps), desktop-file-utils, appstream and lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in dpkg-shlibdeps:dpkg-dev desktop-file-validate:desktop-file-utils appstreamcli:appstream lintian:lintian; do
  command -v "${tool%%:*}" >/dev/null || { echo "package-check: ${tool%%:*} missing (Debian package ${tool#*:})" >&2; exit 1; }
done

build_dir=${1:-build/release}
if [ $# -gt 0 ]; then cmake --build "$build_dir" --target package; else make package; fi
debs=("$PWD/$build_dir"/quorvel_*_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package-check: expected one package in $build_dir, found: ${debs[*]}" >&2; exit 1; }
echo "package-check: lintian ${debs[0]##*/}"
if ! report=$(lintian -I --pedantic --fail-on error,warning,info,pedantic "${debs[0]}" 2>&1); then
  printf '%s\n' "$report" >&2
  echo "package-check: lintian found the tags above" >&2
  exit 1
fi
echo "package-check: installing ${debs[0]##*/}"

if ! dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q 'install ok installed'; then
  trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quorvel >/dev/null' EXIT
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall --no-install-recommends "${debs[0]}" >/dev/null

fail() { echo "package-check: $*" >&2; exit 1; }
cli=/usr/bin/quorvel-cli
[ -x /usr/bin/quorvel ] || fail "/usr/bin/quorvel missing"
built_version=$("$build_dir/cli/quorvel-cli" --version)
[ "$("$cli" --version)" = "$built_version" ] || fail "wrong version: $("$cli" --version), built: $built_version"

# A known answer: "Hello" under the key "secret", then back.
hex=$(printf 'Hello' | QUORVEL_CHECK_KEY=secret LC_ALL=C.UTF-8 "$cli" encrypt --key-env QUORVEL_CHECK_KEY)
[ "$hex" = "877E87F6815C2633" ] || fail "encrypt gave $hex"
text=$(printf '%s\n' "$hex" | QUORVEL_CHECK_KEY=secret LC_ALL=C.UTF-8 "$cli" decrypt --key-env QUORVEL_CHECK_KEY)
[ "$text" = "Hello" ] || fail "decrypt gave $text"

# The desktop entry and the AppStream data, named by the entry's name as the package has it.
entry=$(dpkg -L quorvel | grep '^/usr/share/applications/.*\.desktop$')
app_id=$(basename "$entry" .desktop)
desktop-file-validate "$entry"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream data doesn't launch $app_id.desktop"
for file in /usr/share/man/man1/quorvel-cli.1.gz /usr/share/man/man1/quorvel.1.gz \
            /usr/share/doc/quorvel/copyright /usr/share/doc/quorvel/changelog.gz \
            /usr/share/icons/hicolor/scalable/apps/quorvel.svg \
            /usr/share/bash-completion/completions/quorvel-cli /usr/share/zsh/vendor-completions/_quorvel-cli \
            /usr/share/fish/vendor_completions.d/quorvel-cli.fish; do
  [ -s "$file" ] || fail "$file missing"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -s "/usr/share/icons/hicolor/${size}x${size}/apps/quorvel.png" ] || fail "the ${size}x${size} icon is missing"
done
echo "package-check: installed package works"
