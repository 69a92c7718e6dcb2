# The Debian package, built by CPack from a build folder, with its version checked.

# e2e_debian_package BUILD OUT VERSION: the Debian package built by CPack from the
# build folder BUILD into OUT, as flock_VERSION_ARCH.deb with VERSION in its Version
# field; sets E2E_DEB to its path.
e2e_debian_package() {
  E2E_DEB="$2/flock_${3}_$(dpkg --print-architecture).deb"
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; e2e_fail "expected cpack to build the package, got a failure"; }
  [ -f "$E2E_DEB" ] || e2e_fail "expected $E2E_DEB, got $(ls "$2"/*.deb 2>/dev/null)"
  [ "$(dpkg-deb -f "$E2E_DEB" Version)" = "$3" ] ||
    e2e_fail "expected the package's Version field $3, got $(dpkg-deb -f "$E2E_DEB" Version)"
}
