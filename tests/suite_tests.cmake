# Turns a test program's cases into one ctest entry per suite, at ctest time.
#
# Read by the file each test program registers with TEST_INCLUDE_FILES, which
# sets SUITE_PROGRAM, SUITE_LIST (the generated file of entries),
# SUITE_EXCLUDE (a gtest filter of cases not listed here) and SUITE_ALONE
# ("Suite.Case=seconds": cases that get an entry of their own, with a cost
# that has ctest start them before the rest).
#
# A sanitized program spends a large part of a short case starting and
# leaving (relocations, instrumented globals, the leak scan, Qt and fonts), so
# the cases of a suite run in one process; gtest still names each one.

if(NOT EXISTS "${SUITE_PROGRAM}")
  get_filename_component(missing "${SUITE_PROGRAM}" NAME)
  add_test(${missing}_NOT_BUILT ${missing}_NOT_BUILT)
  return()
endif()

if(NOT EXISTS "${SUITE_LIST}" OR NOT "${SUITE_LIST}" IS_NEWER_THAN "${SUITE_PROGRAM}" OR
   NOT "${SUITE_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}" OR
   NOT "${SUITE_LIST}" IS_NEWER_THAN "${SUITE_INCLUDE}")
  get_filename_component(directory "${SUITE_PROGRAM}" DIRECTORY)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${SUITE_PROGRAM}" --gtest_list_tests "--gtest_filter=${SUITE_EXCLUDE}"
    WORKING_DIRECTORY "${directory}" TIMEOUT 120
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${SUITE_PROGRAM} failed (${result}):\n${listing}\n${errors}")
  endif()

  # "Suite.", then "  Case" lines; parameters follow as "  # ..." comments.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "  #.*" "" line "${line}")
    string(REGEX REPLACE "[ \r]+$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} "")
    elseif(line MATCHES "^  (.+)$" AND DEFINED suite)
      list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(alone_names "")
  foreach(item IN LISTS SUITE_ALONE)
    string(REGEX MATCH "^(.*)=([0-9]+)$" item "${item}")
    list(APPEND alone_names "${CMAKE_MATCH_1}")
    set(cost_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()

  set(content "")
  foreach(suite IN LISTS suites)
    set(count 0)
    set(alone "")
    foreach(case IN LISTS cases_${suite})
      list(FIND alone_names "${suite}.${case}" found)
      if(found GREATER -1)
        string(APPEND alone ":${suite}.${case}")
        string(APPEND content
          "add_test([==[${suite}.${case}]==] [==[${SUITE_PROGRAM}]==] [==[--gtest_filter=${suite}.${case}]==])\n"
          "set_tests_properties([==[${suite}.${case}]==] PROPERTIES WORKING_DIRECTORY [==[${directory}]==]"
          " ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${cost_${suite}.${case}} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
      else()
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count EQUAL 0)
      continue()
    endif()
    set(filter "${suite}.*")
    if(alone)
      string(SUBSTRING "${alone}" 1 -1 alone)
      string(APPEND filter "-${alone}")
    endif()
    # Without timings from an earlier run, ctest starts the larger suites first.
    string(APPEND content
      "add_test([==[${suite}]==] [==[${SUITE_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${directory}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${count})\n")
  endforeach()
  file(WRITE "${SUITE_LIST}" "${content}")
endif()
include("${SUITE_LIST}")
