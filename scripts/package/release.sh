#!/usr/bin/env bash
# Builds every platform's download into dist/, each by its own package script, with
# SHA256SUMS over them:
#   flock_VERSION_ARCH.deb         the Debian package (scripts/package/deb.sh)
#   flock-VERSION-win64-setup.exe  the Windows installer, and
#   flock-VERSION-win64.zip        the Windows zip (scripts/package/windows.sh)
#   flock-VERSION-web.zip          the page's folder, to unpack and open or host
#                                  (scripts/package/web.sh)
# VERSION is the CMake project's. Installs what the builds need.
# Usage: scripts/package/release.sh [--collect-only] [--dist FOLDER]
#   --collect-only  builds nothing: gathers the downloads the package scripts made
#                   already (as the tests do)
#   --dist FOLDER   gathers into FOLDER instead of dist/
set -euo pipefail
cd "$(dirname "$0")/../.."

collect_only=0
dist=dist
while [ $# -gt 0 ]; do
  case "$1" in
    --collect-only) collect_only=1 ;;
    --dist) dist="${2:?release: --dist needs a folder}"; shift ;;
    *) echo "release: unknown option '$1' (see the usage at the top of $0)" >&2; exit 2 ;;
  esac
  shift
done

version=$(sed -n 's/^project(flock VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 1; }
if [ "$collect_only" -eq 0 ]; then
  scripts/package/deb.sh
  scripts/package/windows.sh
  scripts/package/web.sh
fi

arch=$(dpkg --print-architecture 2>/dev/null || echo amd64)
downloads=("build/flock_${version}_${arch}.deb"
           "build-windows/flock-$version-win64-setup.exe"
           "build-windows/flock-$version-win64.zip"
           "build-web/flock-$version-web.zip")
for file in "${downloads[@]}"; do
  [ -f "$file" ] || { echo "release: $file is missing; run $0 without --collect-only" >&2; exit 1; }
done
rm -rf "$dist"
mkdir -p "$dist"
cp "${downloads[@]}" "$dist/"
(cd "$dist" && sha256sum -- "${downloads[@]##*/}" >SHA256SUMS)
echo "Flock $version, in $dist/:"
(cd "$dist" && for file in "${downloads[@]##*/}"; do
  printf '  %-32s %9s bytes\n' "$file" "$(stat -c %s "$file")"
done)
echo "Check them with: (cd $dist && sha256sum -c SHA256SUMS)"
