# Installing the program, and its Debian package through CPack.
#
# The tree under the prefix: the program in games/ (Debian's folder for games; bin/
# would put it beside, or in front of, util-linux's own flock, the file-locking
# command), its sprite in share/flock, where the kit finds it from the program's
# folder; on freedesktop systems a desktop entry, icons in the hicolor theme's sizes
# and a manual page.
if(WIN32)
  # Windows: flock.exe with its sprite beside it in one folder, where the kit finds it
  # whatever folder the program is started from; shipped as an NSIS installer into
  # Program Files\Flock (Start-menu shortcut, uninstaller, Add/Remove Programs entry)
  # and as a zip of that one folder.
  install(TARGETS flock RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/enemyBullet.png DESTINATION .)

  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_NAME flock)
  set(CPACK_PACKAGE_VENDOR Flock)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Flock, a real-time flocking simulation")
  # flock-VERSION-win64.zip, holding the folder flock-VERSION-win64; the installer
  # is named flock-VERSION-win64-setup.exe (WindowsPackage.cmake, read per generator).
  set(CPACK_PACKAGE_FILE_NAME flock-${PROJECT_VERSION}-win64)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/WindowsPackage.cmake)
  set(CPACK_STRIP_FILES ON)

  set(CPACK_PACKAGE_INSTALL_DIRECTORY Flock)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Flock)
  set(CPACK_NSIS_PACKAGE_NAME Flock)
  set(CPACK_NSIS_DISPLAY_NAME Flock)
  # A 64-bit, Unicode installer: CPack's default is a 32-bit one, which does nothing
  # where Windows (or Wine) has no 32-bit side. Lines of the installer's script, so
  # not makensis arguments, which CPack would split at the spaces. The installer's own
  # properties carry the version too, as the program's do (values without spaces:
  # CPack turns the spaces of a quoted value into list separators).
  set(CPACK_NSIS_DEFINES "Target amd64-unicode
VIProductVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1033 ProductName Flock
VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_EXECUTABLES flock Flock)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME flock.exe)
  set(CPACK_NSIS_MUI_ICON ${FLOCK_ICON_FILE})
  set(CPACK_NSIS_MUI_UNIICON ${FLOCK_ICON_FILE})
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MODIFY_PATH OFF)
  # The uninstaller leaves nothing: a log an older kit wrote into the program's folder
  # when started there, and the vendor's key above the program's own.
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
      "Delete '$INSTDIR\\\\kit_log.html'
  DeleteRegKey SHCTX 'Software\\\\Flock\\\\Flock'
  DeleteRegKey /ifempty SHCTX 'Software\\\\Flock'")
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
set(FLOCK_INSTALL_BINDIR games CACHE STRING
    "Folder of the program under the prefix; the sprite goes to ../share/flock from it")
set(FLOCK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/flock)

install(TARGETS flock RUNTIME DESTINATION ${FLOCK_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/enemyBullet.png DESTINATION ${FLOCK_INSTALL_DATADIR})

if(UNIX AND NOT APPLE)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  find_program(FLOCK_GZIP gzip REQUIRED)

  # Icons drawn from the sprite's art at build time.
  set(FLOCK_ICON_SIZES 16 22 24 32 48 64 128 256)
  set(icon_files)
  foreach(size IN LISTS FLOCK_ICON_SIZES)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/flock.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/make_icon.py png ${size} ${icon}
      DEPENDS ${CMAKE_SOURCE_DIR}/assets/make_icon.py ${CMAKE_SOURCE_DIR}/assets/make_enemyBullet.py
      COMMENT "Drawing the ${size} x ${size} icon")
    list(APPEND icon_files ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # The manual page and the changelog (made from CHANGELOG.md, whose newest release
  # must be the project's version) compressed as Debian wants them: no name or time
  # stamp in the gzip header, so that builds are the same byte for byte.
  set(man_page ${CMAKE_BINARY_DIR}/packaging/flock.6.gz)
  set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${man_page} ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${FLOCK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/flock.6 > ${man_page}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/debian_changelog.py
            ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/packaging/changelog
    COMMAND ${FLOCK_GZIP} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/flock.6 ${CMAKE_SOURCE_DIR}/CHANGELOG.md
            ${CMAKE_SOURCE_DIR}/packaging/debian_changelog.py
    VERBATIM)
  add_custom_target(flock_install_files ALL DEPENDS ${icon_files} ${man_page} ${changelog})

  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${changelog} ${CMAKE_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/flock)

  # The desktop entry names the program by its full path, written at install time
  # for the prefix installed to: a bare "flock" on the search path is util-linux's.
  install(CODE "
    set(FLOCK_EXEC \"\${CMAKE_INSTALL_PREFIX}/${FLOCK_INSTALL_BINDIR}/flock\")
    configure_file(\"${CMAKE_SOURCE_DIR}/packaging/flock.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/packaging/flock.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"${CMAKE_BINARY_DIR}/packaging/flock.desktop\")
  ")
endif()

# The Debian package: flock_<version>_<architecture>.deb, its dependencies read from
# the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Flock developers <flock@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time flocking simulation")
set(CPACK_PACKAGE_DESCRIPTION
    "Twenty agents flock across an 800 x 600 window by alignment, cohesion\n\
and separation. The simulation steps every 50 ms; every frame in between\n\
is drawn by interpolation, pixel by pixel, into a software frame buffer.\n\
Escape ends the run.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install runs with DESTDIR, so that the desktop entry sees the real prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# zenity: SDL's message box on its wayland driver is a zenity dialog.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, zenity")
include(CPack)
