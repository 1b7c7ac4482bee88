# Precompiled headers: the heavy headers nearly every file includes (the C++ library, Qt's core,
# gui and widgets, and GoogleTest for the suites) are compiled once for the libraries and once
# for the suites, and every such target reuses that one header (one file on disk).
#
# GCC takes a precompiled header only with the flags it was made with (position-independent code,
# optimisation, sanitizers) and with every macro it was made with defined alike where it is used.
# The hosts define only what all their users define (they take Qt's header folders, not its
# QT_*_LIB macros), and -Winvalid-pch, an error with -Werror, reports any use that GCC refuses.
# ccache caches the files compiled so only with the sloppiness pch_defines,time_macros, which
# the project's launcher sets (CMakeLists.txt).
option(SONVIA_PCH "Precompile the heavy headers once for the libraries and once for the suites" ON)
# clang (the libFuzzer build) checks a header's macros otherwise; it compiles as before.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(SONVIA_PCH OFF)
endif()

set(SONVIA_PCH_HEADERS
  <algorithm> <atomic> <functional> <map> <memory> <mutex> <string> <thread> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
  <QString> <QStringList> <QVariant> <QImage> <QPainter> <QWidget>)

if(SONVIA_PCH)
  find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
  # SDL's flags define _REENTRANT, which the C library's headers read, and Qt defines QT_NO_DEBUG
  # for its users in every configuration but Debug: every target defines both as they would, so
  # that one header serves the targets with SDL or Qt and those without, in every build type.
  target_compile_definitions(sonvia_options INTERFACE _REENTRANT $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  # sonvia_pch_host(<name> <libraries...>): an object library that only makes the header; it
  # links what defines macros every user of the header defines too (GoogleTest's for the suites).
  function(sonvia_pch_host name)
    cmake_parse_arguments(H "" "" "LIBS;HEADERS" ${ARGN})
    add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHost.cpp")
    target_link_libraries(${name} PRIVATE sonvia_options ${H_LIBS})
    target_include_directories(${name} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    # Qt's targets make every user position-independent (-fPIC), executables too.
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} PRIVATE ${SONVIA_PCH_HEADERS} ${H_HEADERS})
    # The header is made afresh each time, so that ccache knows it again (pch-host-compile.sh).
    set(launcher "${PROJECT_SOURCE_DIR}/cmake/pch-host-compile.sh" ${CMAKE_CXX_COMPILER_LAUNCHER})
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  endfunction()
  sonvia_pch_host(sonvia_pch_library)
  if(SONVIA_TESTS)
    find_package(GTest REQUIRED)
    sonvia_pch_host(sonvia_pch_test LIBS GTest::gtest HEADERS <gtest/gtest.h>)
  endif()
endif()

# sonvia_precompiled(<target> [TEST]): the target reuses the precompiled header of the libraries,
# or with TEST (a suite, which links GoogleTest) the suites'.
function(sonvia_precompiled target)
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  if(NOT SONVIA_PCH)
    return()
  endif()
  if(P_TEST)
    target_precompile_headers(${target} REUSE_FROM sonvia_pch_test)
  else()
    target_precompile_headers(${target} REUSE_FROM sonvia_pch_library)
  endif()
endfunction()

# sonvia_precompiled_folder(<folder>): every program and library made in the folder and the
# folders below it that does not reuse a header yet reuses the libraries' (the tools, whose
# folders add their targets themselves).
function(sonvia_precompiled_folder folder)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" AND NOT reused)
      sonvia_precompiled(${target})
    endif()
  endforeach()
  get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    sonvia_precompiled_folder("${child}")
  endforeach()
endfunction()
