# Turns a test program's cases into one ctest entry per suite, at ctest time.
#
# Read by the file each test program registers with TEST_INCLUDE_FILES, which
# sets SUITE_PROGRAM, SUITE_LIST (the generated file of entries),
# SUITE_INCLUDE (that file itself), SUITE_EXCLUDE (a gtest filter of cases
# not listed here), SUITE_COSTS ("Name=seconds" of the known long ones: a
# suite's rough time, or a case's, which then gets an entry of its own) and
# SUITE_CASE_MS (the program's rough milliseconds for any other case),
# SUITE_CMAKE and SUITE_RUNNER (cmake and run_cases.cmake, which runs an
# entry's cases), SUITE_CASE_TIMEOUT (the seconds after which a process of
# the entry counts as hung) and SUITE_TIMEOUT (the whole entry's).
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

  include("${CMAKE_CURRENT_LIST_DIR}/gtest_cases.cmake")
  gtest_listed_cases("${listing}" listed)
  set(suites "")
  foreach(name IN LISTS listed)
    string(FIND "${name}" "." dot)
    string(SUBSTRING "${name}" 0 ${dot} suite)
    math(EXPR dot "${dot} + 1")
    string(SUBSTRING "${name}" ${dot} -1 case)
    list(FIND suites "${suite}" known)
    if(known EQUAL -1)
      list(APPEND suites "${suite}")
      set(cases_${suite} "")
    endif()
    list(APPEND cases_${suite} "${case}")
  endforeach()

  set(costed "")
  foreach(item IN LISTS SUITE_COSTS)
    if(item MATCHES "^(.+)=([0-9.]+)$")
      list(APPEND costed "${CMAKE_MATCH_1}")
      set(cost_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()

  set(content "")
  # Through SUITE_RUNNER, which names each case that did not pass, even
  # after a crash or a hang, and runs the cases a crash left out.
  macro(add_entry name filter cost)
    string(APPEND content
      "add_test([==[${name}]==] [==[${SUITE_CMAKE}]==] [==[-DPROGRAM=${SUITE_PROGRAM}]==]"
      " [==[-DFILTER=${filter}]==] -DRUN_TIMEOUT=${SUITE_CASE_TIMEOUT} -P [==[${SUITE_RUNNER}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${directory}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${cost} TIMEOUT ${SUITE_TIMEOUT})\n")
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
