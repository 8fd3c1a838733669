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
    # ("Cannot represent a difference across sections").
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# korvane_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Headers are included relative to the folder's include/ or src/ directory. A folder with an
# include/ directory shows its dependants only the headers there and keeps src/ to itself (and
# to what korvane_internals lets in); a folder without one shows its whole src/. DEPS are what
# the library's headers need as well (its dependants inherit them); PRIVATE_DEPS only its own
# sources use. tools/check_private_includes.py lists includes that cross the line.
function(korvane_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                         PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  set_target_properties(${target} PROPERTIES KORVANE_PRIVATE_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/src
                                             KORVANE_PRIVATE_DEPS "${ARG_PRIVATE_DEPS}")
  target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# korvane_internals(<consumer> <library>...)
# Lets a target that checks libraries from the inside (their own tests, a fuzz target or a
# benchmark that drives an internal parser) include their private headers, and gives it the
# libraries' private dependencies that those headers include in turn.
function(korvane_internals consumer)
  foreach(library IN LISTS ARGN)
    get_target_property(private_headers ${library} KORVANE_PRIVATE_HEADERS)
    get_target_property(private_deps ${library} KORVANE_PRIVATE_DEPS)
    target_include_directories(${consumer} PRIVATE ${private_headers})
    if(private_deps)
      target_link_libraries(${consumer} PRIVATE ${private_deps})
    endif()
  endforeach()
endfunction()

# Under the sanitizers a test process costs a good part of a second before its first test runs
# (the runtime maps its shadow memory, the dynamic linker binds Qt's and our libraries). With
# KORVANE_UNIT_TEST_SHARDS set, a unit test executable is registered as that many CTest tests,
# each running its share of the GoogleTest tests in one process (GoogleTest's own sharding), so
# CI pays that cost a few times per executable instead of once per test. GoogleTest still names
# every failed test at the end of a shard's output. 0 registers each GoogleTest test on its own.
set(KORVANE_UNIT_TEST_SHARDS 0 CACHE STRING "Processes per unit test executable (0: one per test)")

function(korvane_sharded_tests target)
  math(EXPR last "${KORVANE_UNIT_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(name "${target}/shard-${index}")
    add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # A shard runs many tests: its time-out is that of the whole executable, not of one test.
    # It keeps a core busy, where a window test mostly waits: of CI's two tests per core
    # (scripts/test.sh) it counts as both, so no more shards run at once than there are cores.
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 1800 PROCESSORS 2
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${KORVANE_UNIT_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# korvane_test_objects(<target> SOURCES ... [DEPS ...])
# Test support code that several test executables share (a main(), a scene), compiled once as
# an object library with the tests' flags; a test executable takes it in through its DEPS.
function(korvane_test_objects target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT (KORVANE_TESTS OR KORVANE_SANITIZE))
    return()
  endif()
  add_library(${target} OBJECT ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
  if(KORVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} korvane_testing GTest::gtest GTest::gmock)
endfunction()

# korvane_test_alone(<target> <Suite.Test> ENVIRONMENT <VAR=op:value>...)
# Runs one unit test of <target> in a process of its own, with the given changes to its
# environment (CTest's ENVIRONMENT_MODIFICATION form), whether the executable's other tests run
# one per process or in shards (which then leave this test out).
function(korvane_test_alone target test)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  if(KORVANE_UNIT_TEST_SHARDS GREATER 0)
    math(EXPR last "${KORVANE_UNIT_TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
      set(shard "${target}/shard-${index}")
      get_test_property(${shard} ENVIRONMENT environment)
      set_tests_properties(${shard} PROPERTIES ENVIRONMENT "${environment};GTEST_FILTER=-${test}")
    endforeach()
    add_test(NAME ${test} COMMAND ${target} --gtest_filter=${test} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${test} PROPERTIES LABELS unit TIMEOUT 300 ENVIRONMENT_MODIFICATION "${ARG_ENVIRONMENT}")
  else()
    # The executable's tests are only known once CTest has listed them: set the property in a
    # script CTest reads after that listing.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_alone_${test}.cmake")
    file(WRITE "${script}" "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT_MODIFICATION [==[${ARG_ENVIRONMENT}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

# korvane_test(<target> SOURCES ... [DEPS ...] [LABELS ...])
# LABELS: "live" for tests that start real peers on loopback, "gui" for tests that open real
# windows. Live tests run one at a time, alone: a peer that encodes in real time must not
# compete for the CPU with other tests. Each window test runs in an X display and a D-Bus session
# bus of its own (tools/testing/own_display.sh), so that nothing of one test's screen, input or
# accessibility bus reaches another; they still run one at a time, alone: side by side on a
# loaded machine, a Tab typed into the connection bar's address field is sometimes lost, and
# until that is mended a window test must not see a machine busier than its users' do.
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
  if("gui" IN_LIST labels)
    # GoogleTest's discovery runs the executable through this launcher both to list its tests
    # (the window tests' main() opens a Qt application, which needs a display) and to run each.
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/testing/own_display.sh")
  endif()
  # Qt's plugins and Mesa's driver are loaded at run time and built without frame pointers, so
  # LeakSanitizer cannot tell which library their leftovers come from and no suppression can
  # name them: window tests run with AddressSanitizer and UBSan but without the leak check.
  set(environment "")
  set(timeout 300)
  if("gui" IN_LIST labels)
    set(environment "ASAN_OPTIONS=string_append::detect_leaks=0")
    # Side by side with other tests on a loaded machine, a window test takes a few times as long
    # as alone.
    set(timeout 900)
  endif()
  if(labels STREQUAL "unit" AND KORVANE_UNIT_TEST_SHARDS GREATER 0)
    korvane_sharded_tests(${target})
    return()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    # A sanitizer build listing its tests in a display of its own takes seconds on a loaded machine.
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${labels}" RUN_SERIAL ${serial} TIMEOUT ${timeout}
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
      # Imported libraries are not ours, and interface targets (Asio's settings) compile nothing.
      get_target_property(imported ${dependency} IMPORTED)
      get_target_property(type ${dependency} TYPE)
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        korvane_fuzz_instrument(${dependency})
      endif()
    endif()
  endforeach()
endfunction()

# korvane_fuzz(<name> SOURCE <file> DEPS ... CORPUS <dir> [MAX_LEN <bytes>])
# Builds a libFuzzer target and registers a run that first replays every committed seed, then
# fuzzes for KORVANE_FUZZ_SECONDS: a time budget, so a slow target cannot stretch the run.
# MAX_LEN (65536 by default) bounds the inputs it makes up: a target whose work grows with the
# input takes a smaller one, so that it still runs many inputs a second.
set(KORVANE_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz test fuzzes after replaying its seeds")
function(korvane_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS;MAX_LEN" "DEPS" ${ARGN})
  if(NOT KORVANE_FUZZ)
    return()
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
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
    COMMAND fuzz_${name} -max_total_time=${KORVANE_FUZZ_SECONDS} -max_len=${ARG_MAX_LEN} -rss_limit_mb=2048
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
  foreach(tests IN ITEMS ${target}_tests ${target}_live_tests)
    if(TARGET ${tests})
      korvane_internals(${tests} ${target})
    endif()
  endforeach()
endfunction()
