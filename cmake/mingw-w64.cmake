# Cross build for 64-bit Windows with mingw-w64 (Debian g++-mingw-w64-x86-64).
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The posix thread model is required: with the win32 model GCC 12 has no
# std::mutex and GoogleTest does not build. Programs are linked statically so
# they run under wine (and on a bare Windows) without any mingw DLLs beside
# them; CTest and gtest_discover_tests run them through wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KANWAND_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KANWAND_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KANWAND_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KANWAND_MINGW_TRIPLET}-windres)

# Libraries and headers come only from the mingw sysroot; programs (wine,
# code generators) come from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${KANWAND_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KANWAND_WINE NAMES wine wine64)
if(KANWAND_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KANWAND_WINE})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
