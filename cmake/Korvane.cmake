# Shared build rules: warnings, sanitizers, and the helpers every folder uses.

set(KORVANE_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 pairs Asio's coroutine-frame operator new and delete wrongly once both are
  # inlined, and warns about a mismatch that is not there.
  list(APPEND KORVANE_WARNINGS -Wno-mismatched-new-delete)
endif()

if(KORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  # Fuzz targets share the sanitizer build: the libraries they link carry libFuzzer's coverage
  # instrumentation as well (korvane_fuzz_instrument), the tests link them as usual and the fuzz
  # targets link libFuzzer.
  set(KORVANE_SANITIZE ON)
endif()

if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports uninitialized reads inside libstdc++ (std::regex, std::function) that the
    # address sanitizer's instrumentation makes up; the optimised build keeps the warning.
    list(APPEND KORVANE_WARNINGS -Wno-maybe-uninitialized)
  else()
    # clang 14 cannot emit UBSan's function-type check inside coroutines
    # ("Cannot represent a difference across sections"). Its check of calls through a vtable
    # reads the object through a pipe, which a process out of descriptors cannot open: it then
    # reports every such call as undefined, and running out of descriptors is a state the probe
    # must report (and a test puts it in).
    add_compile_options(-fno-sanitize=function,vptr)
  endif()
endif()

# korvane_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Headers are included relative to the folder's src/ directory. DEPS are what the library's
# headers need as well (its dependants inherit them); PRIVATE_DEPS only its own sources use.
function(korvane_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# korvane_test(<target> SOURCES ... [DEPS ...] [LABELS ...])
# LABELS: "live" for tests that start real peers on loopback, "gui" for tests that open real
# windows (they need an X display and a D-Bus session bus; scripts/test.sh provides both).
# Live and gui tests run one at a time, alone: a peer that encodes in real time or a window
# that paints must not compete for the CPU with other tests. Unit tests run in parallel.
function(korvane_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT (KORVANE_TESTS OR KORVANE_SANITIZE))
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
  if(KORVANE_SANITIZE)
    # The sanitizers check the tests' own code as well without optimising it, which would cost
    # more compile time than their run saves: the code under test keeps the build's optimisation.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} korvane_testing GTest::gtest GTest::gmock GTest::gtest_main)
  if(KORVANE_TEST_PCH)
    # GoogleTest's headers are about a third of a test file's compile time.
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_compile_definitions(${target} PRIVATE
    KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KORVANE_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  # gtest_discover_tests flattens its PROPERTIES into one list, so a second label would be read
  # as a property name and shift every property after it (the serial run and the leak option).
  list(LENGTH labels label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "${target}: give one label, not '${labels}'")
  endif()
  set(serial FALSE)
  if("live" IN_LIST labels OR "gui" IN_LIST labels)
    set(serial TRUE)
  endif()
  # Qt's plugins and Mesa's driver are loaded at run time and built without frame pointers, so
  # LeakSanitizer cannot tell which library their leftovers come from and no suppression can
  # name them: window tests run with AddressSanitizer and UBSan but without the leak check.
  set(environment "")
  if("gui" IN_LIST labels)
    set(environment "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${labels}" RUN_SERIAL ${serial} TIMEOUT 300
               ENVIRONMENT_MODIFICATION "${environment}")
endfunction()

# Gives `target` and every library of ours that it links libFuzzer's coverage instrumentation,
# once each; libraries that no fuzz target links (the UI) are left without it.
function(korvane_fuzz_instrument target)
  get_target_property(instrumented ${target} KORVANE_FUZZ_INSTRUMENTED)
  if(instrumented)
    return()
  endif()
  set_target_properties(${target} PROPERTIES KORVANE_FUZZ_INSTRUMENTED ON)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  get_target_property(dependencies ${target} LINK_LIBRARIES)
  foreach(dependency IN LISTS dependencies)
    if(TARGET ${dependency})
      get_target_property(imported ${dependency} IMPORTED)
      if(NOT imported)
        korvane_fuzz_instrument(${dependency})
      endif()
    endif()
  endforeach()
endfunction()

# korvane_fuzz(<name> SOURCE <file> DEPS ... CORPUS <dir>)
# Builds a libFuzzer target and registers a run that first replays every committed seed, then
# fuzzes for KORVANE_FUZZ_SECONDS: a time budget, so a slow target cannot stretch the run.
set(KORVANE_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz test fuzzes after replaying its seeds")
function(korvane_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  if(NOT KORVANE_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCE})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  foreach(dependency IN LISTS ARG_DEPS)
    korvane_fuzz_instrument(${dependency})
  endforeach()
  add_dependencies(fuzz_targets fuzz_${name})
  # libFuzzer writes new inputs into its first corpus folder: give it a scratch one in the
  # build tree so the committed seeds stay as they are.
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/corpus-${name}")
  file(MAKE_DIRECTORY "${scratch}")
  add_test(NAME fuzz.${name}
    COMMAND fuzz_${name} -max_total_time=${KORVANE_FUZZ_SECONDS} -max_len=65536 -rss_limit_mb=2048
            ${scratch} ${ARG_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900)
endfunction()

# korvane_folder(<library> DEPS ... [PRIVATE_DEPS ...] [TEST_DEPS ...])
# The standard shape of a folder: every src/**/*.cpp forms the library, every
# tests/**/*_test.cpp outside tests/live forms <library>_tests, and every
# tests/live/**/*_test.cpp forms <library>_live_tests (label "live": real peers on loopback).
function(korvane_folder target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  korvane_library(${target} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  file(GLOB_RECURSE unit_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp")
  list(FILTER unit_tests EXCLUDE REGEX "/tests/live/")
  file(GLOB_RECURSE live_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/live/*_test.cpp")
  if(unit_tests)
    korvane_test(${target}_tests SOURCES ${unit_tests} DEPS ${target} ${ARG_TEST_DEPS})
  endif()
  if(live_tests)
    korvane_test(${target}_live_tests SOURCES ${live_tests} DEPS ${target} ${ARG_TEST_DEPS} LABELS live)
  endif()
endfunction()
