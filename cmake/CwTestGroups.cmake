# ctest runs a test program's cases in groups: one process for several cases of one suite.
#
# A case of the window tests spends as long starting its sanitizer-built process (the loader, the
# sanitizer's registration of every global, Qt) as it spends on its own road; a process per case
# doubled the whole run. A group holds the cases of one suite only, in the order gtest lists them,
# and at most about kCostPerGroup seconds of them by the costs of a whole run (tests/ctest-costs.txt,
# a case's seconds per line), so ctest still spreads the long suites over every core and starts the
# longest groups first (each group's COST). A group's name is its suite's with "_K_of_N" where the
# suite needs several; a single case of a suite keeps its own name. The cases are listed when ctest
# starts and the program is newer than the list (as gtest_discover_tests' PRE_TEST mode does).
#
#   cw_add_test_groups(<target> [PREFIX <p>] [FILTER <gtest filter>] [LAUNCHER <program>]
#                      [DEFAULT_COST <s>] [PROPERTIES <name> <value> ...])
set(CW_TEST_GROUPS_WRITER ${CMAKE_CURRENT_LIST_DIR}/CwTestGroupsWrite.cmake)

function(cw_add_test_groups target)
  cmake_parse_arguments(ARG "" "PREFIX;FILTER;LAUNCHER;DEFAULT_COST" "PROPERTIES" ${ARGN})
  if(NOT ARG_DEFAULT_COST)
    set(ARG_DEFAULT_COST 0.5)
  endif()
  string(MAKE_C_IDENTIFIER "${target}${ARG_PREFIX}" stem)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${stem}_groups.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${stem}_groups_include.cmake)
  # Properties go through as "name;value;name;value"; a value may not be a list itself.
  set(props "${ARG_PROPERTIES}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(CW_GROUPS_PROGRAM \"$<TARGET_FILE:${target}>\")
set(CW_GROUPS_LIST \"${list_file}\")
set(CW_GROUPS_COSTS \"${PROJECT_SOURCE_DIR}/tests/ctest-costs.txt\")
if(NOT EXISTS \"\${CW_GROUPS_LIST}\" OR \"\${CW_GROUPS_PROGRAM}\" IS_NEWER_THAN \"\${CW_GROUPS_LIST}\"
   OR \"\${CW_GROUPS_COSTS}\" IS_NEWER_THAN \"\${CW_GROUPS_LIST}\" OR \"${CW_TEST_GROUPS_WRITER}\" IS_NEWER_THAN \"\${CW_GROUPS_LIST}\")
  set(CW_GROUPS_PREFIX \"${ARG_PREFIX}\")
  set(CW_GROUPS_FILTER \"${ARG_FILTER}\")
  set(CW_GROUPS_LAUNCHER \"${ARG_LAUNCHER}\")
  set(CW_GROUPS_DEFAULT_COST \"${ARG_DEFAULT_COST}\")
  set(CW_GROUPS_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
  set(CW_GROUPS_PROPERTIES \"${props}\")
  include(\"${CW_TEST_GROUPS_WRITER}\")
endif()
include(\"\${CW_GROUPS_LIST}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
