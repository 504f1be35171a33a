# zv_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A library whose headers are included as "folder/Header.h" from the source root.
function(zv_library target)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ZV_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ZV_DEPS)
    target_link_libraries(${target} PUBLIC ${ZV_DEPS})
  endif()
  if(ZV_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${ZV_PRIVATE_DEPS})
  endif()
endfunction()

include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/ReplacesNew.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramStartingCases.cmake)

# Sets <variable> to the cases of the list Cases ("A.B:C.D") that the GoogleTest filter Filter
# names (its '*' and '?', and a negative part after '-').
function(zv_cases_in_filter variable cases filter)
  set(positive "${filter}")
  set(negative "")
  if(filter MATCHES "^([^-]*)-(.*)$")
    set(positive "${CMAKE_MATCH_1}")
    set(negative "${CMAKE_MATCH_2}")
  endif()
  set(regexes "")
  foreach(part positive negative)
    string(REPLACE "." "\\." re "${${part}}")
    string(REPLACE "*" ".*" re "${re}")
    string(REPLACE "?" "." re "${re}")
    string(REPLACE ":" "|" re "${re}")
    set(${part}_re "^(${re})$")
  endforeach()
  string(REPLACE ":" ";" cases "${cases}")
  set(found "")
  foreach(case IN LISTS cases)
    # A parameterised case's entries ("*Suite.Case/*") by their own name.
    string(REGEX REPLACE "^\\*(.*)/\\*$" "\\1" plain "${case}")
    if(plain MATCHES "${positive_re}" AND (negative STREQUAL "" OR NOT plain MATCHES "${negative_re}"))
      list(APPEND found "${case}")
    endif()
  endforeach()
  list(JOIN found ":" found)
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# The cases of a test program that Filter names ("" for all) as CTest entries named Prefix and
# the case, each with Timeout and the PROPERTIES that follow. Listing the cases when ctest
# starts keeps the build free of test runs.
function(zv_discover_tests name prefix filter timeout)
  set(filter_option)
  if(filter)
    set(filter_option TEST_FILTER "${filter}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${prefix}"
    ${filter_option}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES
      TIMEOUT ${timeout}
      ${ARGN})
endfunction()

# The cases that start the spreadsheet program run at most this many together, whatever
# ctest's -j: many starts of the program at once each take minutes on a loaded machine. Each
# case takes one of ctest's resource "spreadsheet" (the resource file is written here and named
# in the build's CTestTestfile, so that a plain ctest run keeps to it).
set(ZV_SPREADSHEET_AT_ONCE 3)
file(WRITE ${CMAKE_BINARY_DIR}/ctest-resources.json
  "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"spreadsheet\": [{\"id\": \"0\", \"slots\": ${ZV_SPREADSHEET_AT_ONCE}}]}]}\n")
set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/ctest-resources.json)

# The cases of a test program that Filter names ("" for all), each with Timeout; those of them
# that Long names (they start another program) with Long_timeout, and those of them that Sheet
# names (they start the spreadsheet program, a part of Long) also take a "spreadsheet"
# resource (ZV_SPREADSHEET_AT_ONCE). ARGN: more PROPERTIES for every case.
function(zv_discover_by_starts name prefix filter long sheet timeout long_timeout)
  set(all "${filter}")
  if(all STREQUAL "")
    set(all "*")
  endif()
  if(long)
    zv_discover_tests(${name} "${prefix}" "${all}-${long}" ${timeout} ${ARGN})
    if(sheet)
      zv_discover_tests(${name} "${prefix}" "${long}-${sheet}" ${long_timeout} ${ARGN})
      zv_discover_tests(${name} "${prefix}" "${sheet}" ${long_timeout} RESOURCE_GROUPS spreadsheet:1 ${ARGN})
    else()
      zv_discover_tests(${name} "${prefix}" "${long}" ${long_timeout} ${ARGN})
    endif()
  else()
    zv_discover_tests(${name} "${prefix}" "${filter}" ${timeout} ${ARGN})
  endif()
endfunction()

# zv_test(<name> SOURCES ... [LIBS ...] [GUI] [REPLACES_NEW] [COMMA_LOCALE <gtest filter>])
# One GoogleTest executable; each of its test cases is a CTest entry of its own
# with its own time-out. It runs headless, and the test main gives every case a
# prefix folder of its own under the program's one, so tests never touch a
# user's files nor each other's when ctest runs them side by side.
# COMMA_LOCALE: the cases the filter names (those that read or write numbers in files) run a
# second time under a comma-decimal locale, as "<name>.de_DE.<case>": a file's numbers must
# not change with the user's locale.
# The cases that start another program (the spreadsheet program, Python, a shell: found by
# zv_program_starting_cases) get five times the others' time-out, so that a loaded machine does
# not end them; LONG: more cases to give it, by their names ("Suite.Case:..."). Those that start
# the spreadsheet program run only a few at once (ZV_SPREADSHEET_AT_ONCE).
# REPLACES_NEW: a program that replaces the global operator new or delete (to count or cap what it holds).
# clang's thread checker links its own operator new in statically, so such a program cannot link
# there and is left out of that build; every such program must say so, or configuring fails.
function(zv_test name)
  cmake_parse_arguments(ZV "GUI;REPLACES_NEW" "COMMA_LOCALE;LONG" "SOURCES;LIBS" ${ARGN})
  if(NOT ZV_REPLACES_NEW)
    foreach(source IN LISTS ZV_SOURCES)
      zv_replaced_operator("${CMAKE_CURRENT_SOURCE_DIR}/${source}" replaced)
      if(replaced)
        message(FATAL_ERROR "${source} replaces the global operator new or delete (${replaced}): give ${name} REPLACES_NEW")
      endif()
    endforeach()
  elseif(ZV_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  add_executable(${name} ${ZV_SOURCES})
  if(ZV_GUI)
    target_link_libraries(${name} PRIVATE ${ZV_LIBS} zv_test_main_gui GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ZV_LIBS} zv_test_main GTest::gtest GTest::gmock)
  endif()
  # The test main gives each case its own prefix folder under the build folder,
  # and runs headless; ctest sets no environment.
  # Checked builds run several times slower.
  if(ZV_SANITIZE)
    set(timeout 600)
  else()
    set(timeout 120)
  endif()
  math(EXPR long_timeout "${timeout} * 5")
  zv_program_starting_cases(long ${ZV_SOURCES})
  zv_program_starting_cases(sheet ${ZV_SOURCES} STARTS "${ZV_SPREADSHEET_STARTS}")
  if(ZV_LONG)
    set(long "${long}:${ZV_LONG}")
    string(REGEX REPLACE "^:" "" long "${long}")
  endif()
  zv_discover_by_starts(${name} "${name}." "" "${long}" "${sheet}" ${timeout} ${long_timeout})
  if(ZV_COMMA_LOCALE)
    zv_cases_in_filter(comma_long "${long}" "${ZV_COMMA_LOCALE}")
    zv_cases_in_filter(comma_sheet "${sheet}" "${ZV_COMMA_LOCALE}")
    zv_discover_by_starts(${name} "${name}.de_DE." "${ZV_COMMA_LOCALE}" "${comma_long}" "${comma_sheet}" ${timeout}
                          ${long_timeout} ENVIRONMENT "LC_ALL=de_DE.UTF-8")
  endif()
endfunction()
