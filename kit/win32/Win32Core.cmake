# The Win32 core on the Windows API alone, for Windows desktops: GDI, the Windows Imaging
# Component and stb_image, linked statically so that the program needs no DLL of its own.

# The platform's image decoder, used by the headless core on this platform too.
target_sources(kit_base PRIVATE kit/win32/ImageCodec.cpp)
target_link_libraries(kit_base PUBLIC windowscodecs ole32)
if(MINGW)
  # The C99 printf of mingw-w64 rather than the system's, so that every printed number
  # reads as on other platforms.
  target_compile_definitions(kit_base PUBLIC __USE_MINGW_ANSI_STDIO=1)
  # No DLL of the compiler's own (libstdc++, winpthread): only system DLLs are imported.
  add_link_options(-static $<$<CONFIG:Release>:-s>)
endif()
target_compile_definitions(kit_base PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)

add_library(kit_win32 STATIC kit/win32/Win32Core.cpp kit/win32/DisplayDensity.cpp
            kit/win32/GdiWindowPixels.cpp kit/win32/WholeScreen.cpp kit/win32/WindowsText.cpp)
target_link_libraries(kit_win32 PUBLIC kit_base gdi32 user32 winmm)
add_library(kit_platform ALIAS kit_win32)

# The program's icon (drawn from the sprite's art, in the sizes Windows shows), its
# version and its manifest (per-monitor density awareness), as resources of flock.exe.
enable_language(RC)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(FLOCK_ICON_FILE ${CMAKE_BINARY_DIR}/flock.ico)
add_custom_command(OUTPUT ${FLOCK_ICON_FILE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/make_icon.py ico 16,24,32,48,64,256
          ${FLOCK_ICON_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/make_icon.py ${CMAKE_SOURCE_DIR}/assets/make_enemyBullet.py
  COMMENT "Drawing the Windows icon")
set(FLOCK_MANIFEST_FILE ${CMAKE_BINARY_DIR}/flock.manifest)
configure_file(${CMAKE_SOURCE_DIR}/kit/win32/flock.manifest.in ${FLOCK_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/kit/win32/flock.rc.in ${CMAKE_BINARY_DIR}/flock.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/flock.rc PROPERTIES
                            OBJECT_DEPENDS "${FLOCK_ICON_FILE};${FLOCK_MANIFEST_FILE};${CMAKE_SOURCE_DIR}/kit/win32/Resources.h")
set(KIT_MAIN_SOURCE kit/win32/KitMain.cpp ${CMAKE_BINARY_DIR}/flock.rc)
