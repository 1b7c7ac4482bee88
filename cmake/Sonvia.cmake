# Shared build settings for every target of the project.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)

add_library(sonvia_options INTERFACE)
target_compile_options(sonvia_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# The window classes declare the Create of their own kind and leave the base's aside, as the
# class library they stand in for does; Clang's -Wall (the fuzzers' build) would flag each.
target_compile_options(sonvia_options INTERFACE $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)
if(SONVIA_WERROR)
  target_compile_options(sonvia_options INTERFACE -Werror)
endif()
if(SONVIA_SANITIZE)
  target_compile_options(sonvia_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sonvia_options INTERFACE -fsanitize=address,undefined)
endif()
if(SONVIA_FUZZ)
  target_compile_options(sonvia_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sonvia_options INTERFACE -fsanitize=address,undefined)
endif()
# The test builds keep line tables only (-g1): the sanitizers' stack traces still give file and
# line, and compiling, linking and the build folder's size shrink by a quarter and more.
option(SONVIA_LINE_TABLES "Debug builds keep line tables only (-g1)" ${SONVIA_TESTS})
if(SONVIA_LINE_TABLES)
  target_compile_options(sonvia_options INTERFACE $<$<CONFIG:Debug>:-g1>)
endif()
# Qt's keyword macros collide with names the libraries use (signals, slots, emit).
target_compile_definitions(sonvia_options INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)

include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

# sonvia_library(<name> <sources...>): one static library per subsystem folder.
function(sonvia_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC sonvia_options)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  sonvia_precompiled(${name})
endfunction()

# Seconds a suite may run; the sanitizer builds that slow everything down raise it.
set(SONVIA_TEST_TIMEOUT 600 CACHE STRING "Seconds a test suite may run")

# sonvia_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable, run by CTest in the headless environment; it writes down its tests
# that did not run (tests/common/NotRunRecord.cpp).
function(sonvia_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main sonvia_options test_not_run_record)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Qt's test library names the build folder in every file of a suite that links it, for test
  # data the suites never look for there; naming the sources instead lets the compiler cache
  # serve them to other build folders.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    QT_TESTCASE_BUILDDIR "${CMAKE_CURRENT_SOURCE_DIR}")
  sonvia_precompiled(${name} TEST)
  add_test(NAME ${name} COMMAND ${name})
  # No session bus: the audio library's start would otherwise fork a bus launcher, whose child
  # hangs in the sanitizer's allocator when another thread held its lock at the fork.
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${SONVIA_TEST_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;SDL_AUDIODRIVER=dummy;DBUS_SESSION_BUS_ADDRESS=disabled:;SONVIA_SOURCE_DIR=${PROJECT_SOURCE_DIR};SONVIA_PROGRAM_DIR=${SONVIA_PROGRAM_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
