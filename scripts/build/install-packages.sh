#!/usr/bin/env bash
# scripts/build/install-packages.sh [--no-install-recommends] PACKAGE...: installs the
# named Debian packages that are not installed yet (as root, or through sudo), and
# nothing else.
set -euo pipefail
options=()
if [ "${1:-}" = "--no-install-recommends" ]; then
  options+=(--no-install-recommends)
  shift
fi
missing=()
for package in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Two scripts may install at once (the test command builds for several platforms):
# each waits for the other's hold on the package database instead of failing.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq "${options[@]}" \
  "${missing[@]}" >/dev/null
