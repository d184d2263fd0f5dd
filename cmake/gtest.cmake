# GoogleTest for the test programs: provides GTest::gtest, GTest::gtest_main,
# GTest::gmock and GTest::gmock_main, and includes the GoogleTest module
# (gtest_discover_tests).
#
# A native build uses the installed package (find_package). A cross build
# (Windows via mingw-w64) cannot link the host's libgtest, so it compiles
# GoogleTest from its sources (Debian: googletest package, /usr/src/googletest)
# with the same compiler as the rest of the project. A native build without an
# installed package falls back to the sources as well. Without either,
# KANWAND_GTEST_FOUND is false and the caller leaves the tests out.

# An installed package gives directory-scoped imported targets, so a second
# directory including this module looks it up again; targets built from the
# sources are global and are made only once.
include_guard(DIRECTORY)

set(KANWAND_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
  "GoogleTest sources, used for cross builds or when no installed GTest is found")

function(_kanwand_gtest_from_source)
  # Function scope: these settings reach only GoogleTest's own directories.
  # GoogleTest asks for an old CMake, so option() would ignore the variables
  # below without CMP0077.
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  set(BUILD_SHARED_LIBS OFF)
  set(BUILD_GMOCK ON)
  set(INSTALL_GTEST OFF)
  set(gtest_build_tests OFF)
  set(gtest_build_samples OFF)
  set(gmock_build_tests OFF)

  add_subdirectory("${KANWAND_GTEST_SOURCE_DIR}"
    "${PROJECT_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)

  foreach(lib gtest gtest_main gmock gmock_main)
    # The project's warning flags are meant for our code, not GoogleTest's.
    target_compile_options(${lib} PRIVATE -w)
    # Like an installed package, the headers count as system headers, so
    # warnings such as -Wconversion are not reported from inside them.
    get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    if(dirs)
      set_property(TARGET ${lib} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${dirs})
    endif()
    # GoogleTest 1.11 and later define these aliases themselves.
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endfunction()

if(NOT TARGET GTest::gtest_main)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest QUIET)
    if(GTest_FOUND AND TARGET GTest::gtest_main)
      message(STATUS "GoogleTest: installed package ${GTest_DIR}")
    endif()
  endif()
  if(NOT TARGET GTest::gtest_main AND EXISTS "${KANWAND_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(STATUS "GoogleTest: building from ${KANWAND_GTEST_SOURCE_DIR}")
    _kanwand_gtest_from_source()
  endif()
endif()

if(TARGET GTest::gtest_main)
  set(KANWAND_GTEST_FOUND TRUE)
  include(GoogleTest)
else()
  set(KANWAND_GTEST_FOUND FALSE)
endif()
