# The Win32 core on the Windows API alone, for Windows desktops: GDI, the Windows Imaging
# Component and stb_image, linked statically so that the program needs no DLL of its own.

# stb's headers are included as <stb/...>. Cross-built, they come from the build
# machine's include folder, which as a whole must not be searched for Windows builds:
# only its stb folder is linked into the build tree.
find_path(KIT_STB_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          DOC "the folder that holds stb/stb_image.h")
if(NOT KIT_STB_DIR)
  message(FATAL_ERROR "stb's headers are missing: set KIT_STB_DIR to the folder holding "
                      "stb/stb_image.h")
endif()
if(CMAKE_CROSSCOMPILING)
  set(KIT_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
  file(MAKE_DIRECTORY ${KIT_STB_INCLUDE})
  if(NOT EXISTS ${KIT_STB_INCLUDE}/stb)
    file(CREATE_LINK ${KIT_STB_DIR}/stb ${KIT_STB_INCLUDE}/stb SYMBOLIC)
  endif()
else()
  set(KIT_STB_INCLUDE ${KIT_STB_DIR})
endif()

# The platform's image decoder, used by the headless core on this platform too.
target_sources(kit_base PRIVATE kit/win32/ImageCodec.cpp)
target_include_directories(kit_base SYSTEM PUBLIC ${KIT_STB_INCLUDE})
target_link_libraries(kit_base PUBLIC windowscodecs ole32)
if(MINGW)
  # The C99 printf of mingw-w64 rather than the system's, so that every printed number
  # reads as on other platforms.
  target_compile_definitions(kit_base PUBLIC __USE_MINGW_ANSI_STDIO=1)
  # No DLL of the compiler's own (libstdc++, winpthread): only system DLLs are imported.
  add_link_options(-static $<$<CONFIG:Release>:-s>)
endif()
target_compile_definitions(kit_base PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)

add_library(kit_win32 STATIC kit/win32/Win32Core.cpp)
target_link_libraries(kit_win32 PUBLIC kit_base gdi32 user32 winmm)
add_library(kit_platform ALIAS kit_win32)

# The program's icon (drawn from the sprite's art, in the sizes Windows shows) and its
# version, as resources of flock.exe.
enable_language(RC)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(FLOCK_ICON_FILE ${CMAKE_BINARY_DIR}/flock.ico)
add_custom_command(OUTPUT ${FLOCK_ICON_FILE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/make_icon.py ico 16,24,32,48,64,256
          ${FLOCK_ICON_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/make_icon.py ${CMAKE_SOURCE_DIR}/assets/make_enemyBullet.py
  COMMENT "Drawing the Windows icon")
configure_file(${CMAKE_SOURCE_DIR}/kit/win32/flock.rc.in ${CMAKE_BINARY_DIR}/flock.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/flock.rc PROPERTIES
                            OBJECT_DEPENDS "${FLOCK_ICON_FILE};${CMAKE_SOURCE_DIR}/kit/win32/Resources.h")
set(KIT_MAIN_SOURCE kit/win32/KitMain.cpp ${CMAKE_BINARY_DIR}/flock.rc)
