# The Windows build (scripts/build-windows, with mingw-w64-toolchain.cmake):
# the saver, the platform layer without the libraries Windows lacks (SDL,
# Wayland, FreeType, fontconfig, libpng, giflib, FFmpeg) and with Windows'
# own files, windows and fonts in their place, as nimbrel.scr; and the tests
# of those parts, to run under Wine. The .scr needs only the system's own
# DLLs and is the same file from the same sources, wherever the tree lies.

add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

# A file that includes a missing library's header, itself or through a header
# of ours, stays out, as do the files of other systems.
set(WINDOWS_MISSING_LIBRARIES
  "#include <(SDL|ft2build|fontconfig/|png\\.h|gif_lib|libav|libsw|wayland-|xkbcommon/)")
function(windows_buildable_sources out)
  set(kept)
  foreach(file ${ARGN})
    file(STRINGS ${file} includes REGEX "^#include ")
    set(buildable TRUE)
    foreach(line ${includes})
      if(line MATCHES "${WINDOWS_MISSING_LIBRARIES}")
        set(buildable FALSE)
      elseif(line MATCHES "^#include \"(.*)\"")
        set(header ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1})
        if(EXISTS ${header})
          file(STRINGS ${header} nested REGEX "${WINDOWS_MISSING_LIBRARIES}")
          if(nested)
            set(buildable FALSE)
          endif()
        endif()
      endif()
    endforeach()
    if(buildable)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
# The POSIX profile files have Windows counterparts; record's encoders have no
# use here.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX
  ".*/platform/(kernel/profile_file\\.cpp|display/encoders/.*)$")
windows_buildable_sources(PLATFORM_SOURCES ${PLATFORM_SOURCES})
add_library(nimbrel_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(nimbrel_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(nimbrel_platform PRIVATE NIMBREL_PLATFORM_INTERNAL)
target_link_libraries(nimbrel_platform PRIVATE user32 gdi32)

file(GLOB_RECURSE SAVER_SOURCES CONFIGURE_DEPENDS
  engine/*.cpp palette/*.cpp settings/*.cpp host/*.cpp random/*.cpp resources/*.cpp)
add_library(nimbrel_saver STATIC ${SAVER_SOURCES} app/program_entry.cpp app/settings_file.cpp
  app/settings_options.cpp windows/saver_switch.cpp)
target_link_libraries(nimbrel_saver PUBLIC nimbrel_platform)

add_executable(nimbrel WIN32 windows/main.cpp windows/instance_lock.cpp)
target_link_libraries(nimbrel PRIVATE nimbrel_saver)
set_target_properties(nimbrel PROPERTIES SUFFIX .scr)
target_link_options(nimbrel PRIVATE -s)

if(NIMBREL_TESTS)
  enable_testing()
  # Debian's googletest sources, built with this compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
  # Tests of what Windows has no part of, or that run programs of other
  # systems; and the POSIX file tests.
  list(FILTER TEST_SOURCES EXCLUDE REGEX
    ".*/tests/(app|dist|web|platform/display)/.*")
  # The scale's rules are the same on every system.
  list(APPEND TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/platform/display/display_scale_test.cpp)
  list(FILTER TEST_SOURCES EXCLUDE REGEX
    ".*/tests/platform/kernel/profile_(file|posix)_test\\.cpp$")
  windows_buildable_sources(TEST_SOURCES ${TEST_SOURCES})
  add_executable(nimbrel_tests ${TEST_SOURCES})
  target_link_libraries(nimbrel_tests PRIVATE nimbrel_saver GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(nimbrel_tests PRIVATE NIMBREL_PLATFORM_INTERNAL
    NIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NIMBREL_BINARY="$<TARGET_FILE:nimbrel>")
  # The few POSIX calls the tests' support makes (temporary homes, the environment).
  target_compile_options(nimbrel_tests PRIVATE
    -include ${CMAKE_SOURCE_DIR}/tests/support/windows/posix_calls.h)
  add_test(NAME windows_tests COMMAND nimbrel_tests)
  # The system's screen saver settings, played for the tests of the switches
  # that hand the saver a window of theirs.
  add_executable(settings_host windows/tests/settings_host.cpp)
endif()
