# stb's headers (Debian's libstb-dev), which the kit and the tools include as <stb/...>,
# found one way for every build. They lie in the build machine's include folder, which as
# a whole a cross build or a browser build must not search: the headers used are copied
# into the build tree, and every build takes them from there (the target stb).
find_path(FLOCK_STB_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          DOC "the folder that holds stb/stb_image.h")
if(NOT FLOCK_STB_DIR)
  message(FATAL_ERROR "stb's headers are missing (Debian: libstb-dev): set FLOCK_STB_DIR to "
                      "the folder holding stb/stb_image.h")
endif()
foreach(header stb_image.h stb_image_write.h)
  configure_file(${FLOCK_STB_DIR}/stb/${header} ${CMAKE_BINARY_DIR}/stb/include/stb/${header}
                 COPYONLY)
endforeach()
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/stb/include)
