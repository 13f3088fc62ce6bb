# Helpers that keep every subsystem library built the same way.
#
# pd_library(NAME SOURCES ... DEPS ...) makes the logic library of one subsystem.
# It must not see Qt: the include path holds only src/, and a check below fails the
# build when a source outside a ui/ folder includes a Qt header.

set(PD_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)

function(pd_check_no_qt target)
  foreach(src IN LISTS ARGN)
    if(src MATCHES "(^|/)ui/")
      message(FATAL_ERROR "${target}: ${src} is a ui/ source in a logic library")
    endif()
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${src} qt_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z]")
    if(qt_lines)
      message(FATAL_ERROR "${target}: ${src} includes Qt below the ui/ line: ${qt_lines}")
    endif()
  endforeach()
endfunction()

function(pd_library name)
  cmake_parse_arguments(PD "" "" "SOURCES;DEPS" ${ARGN})
  pd_check_no_qt(${name} ${PD_SOURCES})
  if(NOT PD_SOURCES)
    # A subsystem whose first sources have not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${PD_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${PD_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${PD_WARNINGS})
  target_link_libraries(${name} PUBLIC ${PD_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# pd_test(NAME [PREFIX p] [EXCLUDE pattern] SOURCES ... DEPS ...) makes one GoogleTest
# executable registered with CTest; PREFIX goes before every test name, so that `ctest -R`
# can pick the suite. EXCLUDE names tests that only another registration runs.
function(pd_test name)
  cmake_parse_arguments(PD "QT" "PREFIX;EXCLUDE" "SOURCES;DEPS" ${ARGN})
  set(excluded "CredentialStoreSession.*")
  if(PD_EXCLUDE)
    string(APPEND excluded ":${PD_EXCLUDE}")
  endif()
  add_executable(${name} ${PD_SOURCES})
  target_compile_options(${name} PRIVATE ${PD_WARNINGS})
  target_link_libraries(${name} PRIVATE ${PD_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PD_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                              PD_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
  # The credential store's session tests run only inside their private session bus and
  # keyring (see the session tests); registered here too they would only ever be skipped.
  gtest_discover_tests(${name}
    TEST_PREFIX "${PD_PREFIX}"
    TEST_FILTER "-${excluded}"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=;LC_MESSAGES=")
endfunction()
include(PdResources)
