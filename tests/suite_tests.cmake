# Turns a test program's cases into one ctest entry per suite, at ctest time.
#
# Read by the file each test program registers with TEST_INCLUDE_FILES, which
# sets SUITE_PROGRAM, SUITE_LIST (the generated file of entries),
# SUITE_INCLUDE (that file itself), SUITE_EXCLUDE (a gtest filter of cases
# not listed here), SUITE_COSTS ("Name=seconds" of the known long ones: a
# suite's rough time, or a case's, which then gets an entry of its own) and
# SUITE_CASE_MS (the program's rough milliseconds for any other case).
#
# A sanitized program spends a large part of a short case starting and
# leaving (its instrumented globals, the leak scan, Qt and fonts), so the
# cases of a suite run in one process, and short suites share one, named
# "First+Second+..." (gtest still names each case). Without timings from an
# earlier run, ctest starts the entries of the largest cost first.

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

  set(costed "")
  foreach(item IN LISTS SUITE_COSTS)
    if(item MATCHES "^(.+)=([0-9.]+)$")
      list(APPEND costed "${CMAKE_MATCH_1}")
      set(cost_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()

  set(content "")
  macro(add_entry name filter cost)
    string(APPEND content
      "add_test([==[${name}]==] [==[${SUITE_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${directory}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${cost})\n")
  endmacro()
  set(together "")
  set(together_filter "")
  set(together_count 0)
  macro(flush_together)
    if(together)
      string(REPLACE ";" "+" name "${together}")
      string(SUBSTRING "${together_filter}" 1 -1 together_filter)
      math(EXPR milliseconds "${together_count} * ${SUITE_CASE_MS}")
      math(EXPR whole "${milliseconds} / 1000")
      math(EXPR part "${milliseconds} % 1000 + 1000")
      string(SUBSTRING "${part}" 1 3 part)
      add_entry("${name}" "${together_filter}" "${whole}.${part}")
    endif()
    set(together "")
    set(together_filter "")
    set(together_count 0)
  endmacro()
  foreach(suite IN LISTS suites)
    set(count 0)
    set(alone "")
    foreach(case IN LISTS cases_${suite})
      list(FIND costed "${suite}.${case}" found)
      if(found GREATER -1)
        add_entry("${suite}.${case}" "${suite}.${case}" ${cost_${suite}.${case}})
        # One case: a skipped one shows as not run.
        string(APPEND content "set_tests_properties([==[${suite}.${case}]==] PROPERTIES"
          " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        string(APPEND alone ":${suite}.${case}")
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
    list(FIND costed "${suite}" found)
    if(found GREATER -1)
      add_entry("${suite}" "${filter}" ${cost_${suite}})
    elseif(alone)
      add_entry("${suite}" "${filter}" 1)
    else()
      # Short suites share a process, a few dozen cases at a time.
      list(APPEND together "${suite}")
      string(APPEND together_filter ":${suite}.*")
      math(EXPR together_count "${together_count} + ${count}")
      if(together_count GREATER_EQUAL 40)
        flush_together()
      endif()
    endif()
  endforeach()
  flush_together()
  file(WRITE "${SUITE_LIST}" "${content}")
endif()
include("${SUITE_LIST}")
