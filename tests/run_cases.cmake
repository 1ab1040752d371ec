# Runs the cases of one ctest entry of a test program and names every case
# that did not pass, in a summary at the end.
#
#   cmake -DPROGRAM=<test program> -DFILTER=<gtest filter> [-DARGS=<more
#         arguments, as a shell would split them>] [-DRUN_TIMEOUT=<seconds>]
#         -P run_cases.cmake
#
# The cases share one process. When it ends inside a case (a crash, a
# sanitizer's report) or a case runs longer than RUN_TIMEOUT, that case is
# named and the cases that had not run yet run in a new process, and so on
# until each has run or the program ends before running any of them.

cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/gtest_cases.cmake")

separate_arguments(ARGS UNIX_COMMAND "${ARGS}")
if(NOT DEFINED RUN_TIMEOUT)
  set(RUN_TIMEOUT 240)
endif()

# The program's output with gtest's markers as plain words, without the
# characters that lists and brackets would read.
function(plain_output Text Out)
  string(REPLACE ";" "," Text "${Text}")
  string(REGEX REPLACE "\\[ RUN      \\] " "\nRUN " Text "${Text}")
  string(REGEX REPLACE "\\[       OK \\] " "\nOK " Text "${Text}")
  string(REGEX REPLACE "\\[  FAILED  \\] " "\nFAILED " Text "${Text}")
  string(REGEX REPLACE "\\[  SKIPPED \\] " "\nSKIPPED " Text "${Text}")
  string(REPLACE "[" "(" Text "${Text}")
  string(REPLACE "]" ")" Text "${Text}")
  set(${Out} "${Text}" PARENT_SCOPE)
endfunction()

# The case names after Marker in Text, as a list.
function(marked_cases Text Marker Out)
  string(REGEX MATCHALL "\n${Marker} [^\n ,]+" found "${Text}")
  list(TRANSFORM found REPLACE "^\n${Marker} " "")
  list(REMOVE_DUPLICATES found)
  set(${Out} "${found}" PARENT_SCOPE)
endfunction()

# The cases the filter names, listed only when a run did not pass: a run
# that passes needs no list.
function(listed_cases Out)
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${FILTER}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE result TIMEOUT ${RUN_TIMEOUT})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${listing}")
  endif()
  gtest_listed_cases("${listing}" cases)
  set(${Out} "${cases}" PARENT_SCOPE)
endfunction()

set(cases "")
set(done "")
set(filter "${FILTER}")
set(failed "")
set(ended "")
while(TRUE)
  execute_process(COMMAND "${PROGRAM}" ${ARGS} "--gtest_filter=${filter}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE
    RESULT_VARIABLE status TIMEOUT ${RUN_TIMEOUT})
  plain_output("${output}" output)
  marked_cases("${output}" RUN started)
  marked_cases("${output}" OK passed)
  marked_cases("${output}" FAILED failing)
  marked_cases("${output}" SKIPPED skipped)
  foreach(name IN LISTS passed failing skipped)
    list(REMOVE_ITEM started "${name}")
  endforeach()
  # Each case once (gtest names a failed one twice), and only cases: every
  # case's name has a suite before a ".".
  set(progress FALSE)
  foreach(name IN LISTS failing passed skipped started)
    if(name MATCHES "\\." AND NOT name IN_LIST done)
      set(progress TRUE)
      list(APPEND done "${name}")
      if(name IN_LIST failing)
        list(APPEND failed "${name}: failed")
      elseif(name IN_LIST started AND status MATCHES "timeout")
        # A case that began and did not end is where the program stopped.
        list(APPEND ended "${name}: did not end within ${RUN_TIMEOUT} s")
      elseif(name IN_LIST started)
        list(APPEND ended "${name}: the program ended inside it (${status})")
      endif()
    endif()
  endforeach()
  if(status EQUAL 0 OR NOT progress)
    break()
  endif()
  if(NOT cases)
    listed_cases(cases)
  endif()
  set(pending ${cases})
  foreach(name IN LISTS done)
    list(REMOVE_ITEM pending "${name}")
  endforeach()
  if(NOT pending)
    break()
  endif()
  list(LENGTH pending left)
  message("-- The program ended (${status}); the cases that had not run yet (${left}) run in a new one.")
  string(REPLACE ";" ":" filter "${pending}")
endwhile()
if(NOT status EQUAL 0 AND NOT cases)
  listed_cases(cases)
endif()
set(notrun ${cases})
foreach(name IN LISTS done)
  list(REMOVE_ITEM notrun "${name}")
endforeach()
list(TRANSFORM notrun APPEND ": not run, the program ended before it")

set(problems ${ended} ${failed} ${notrun})
if(problems)
  list(LENGTH problems count)
  list(LENGTH cases all)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "${count} of ${all} cases did not pass:\n  ${listed}")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "Every case passed, but the program ended with ${status} after them.")
endif()
