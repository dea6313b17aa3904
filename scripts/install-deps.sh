#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need, if any is missing.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev     # the window
  fonts-wqy-microhei                            # CJK captions on systems without Chinese fonts
  libgtest-dev libgmock-dev libbenchmark-dev    # tests and benchmarks
  libssl-dev                                    # OpenSSL's DES: the tests' independent peer
)
[ "${1:-}" = "--with-screenshot" ] && packages+=(xvfb xauth imagemagick)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root, then run make again:" >&2
  echo "  sudo sh -c '$command'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
sh -c "$command"
