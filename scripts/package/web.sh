#!/usr/bin/env bash
# Builds the page (scripts/build/web.sh) and packs it into build-web/flock-VERSION-web.zip:
# one folder, flock-VERSION-web/, with the page and the script that carries the program
# and its sprite, which runs unpacked from disk or from any static host. VERSION is the
# CMake project's. With --for-tests, also installs what the browser tests need.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/build/web.sh "$@"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-web/CMakeCache.txt)
name="flock-$version-web"
stage=build-web/package
rm -rf "$stage" "build-web/$name.zip"
mkdir -p "$stage/$name"
cp build-web/index.html build-web/flock.js "$stage/$name/"
(cd "$stage" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "build-web/$name.zip ($(stat -c %s "build-web/$name.zip") bytes)"
