# Cross-building for 64-bit Windows with clang, on mingw-w64's headers and libraries and
# GCC's libstdc++ (posix thread model), as the GCC build uses them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_PREFIX})

# clang looks for GCC's folder by a version number, which Debian's "12-posix" is not:
# libstdc++'s headers and GCC's libraries are named here (-nostdinc++ kept out of the
# link lines' warnings, which see the same flags).
file(GLOB FLOCK_MINGW_GCC_DIRS LIST_DIRECTORIES true /usr/lib/gcc/${MINGW_PREFIX}/*-posix)
list(SORT FLOCK_MINGW_GCC_DIRS COMPARE NATURAL ORDER DESCENDING)
list(GET FLOCK_MINGW_GCC_DIRS 0 FLOCK_MINGW_GCC_DIR)
set(libstdcxx ${FLOCK_MINGW_GCC_DIR}/include/c++)
set(CMAKE_CXX_FLAGS_INIT
    "--start-no-unused-arguments -nostdinc++ --end-no-unused-arguments -isystem ${libstdcxx} -isystem ${libstdcxx}/${MINGW_PREFIX} -isystem ${libstdcxx}/backward")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${FLOCK_MINGW_GCC_DIR} -pthread")
