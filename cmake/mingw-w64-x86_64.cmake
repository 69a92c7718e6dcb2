# Cross-building for 64-bit Windows with Debian's mingw-w64, posix thread model (the
# win32 model's libstdc++ has no std::mutex or std::thread).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)

set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
