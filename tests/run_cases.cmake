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

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${FILTER}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE result TIMEOUT ${RUN_TIMEOUT})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${listing}")
endif()
gtest_listed_cases("${listing}" cases)

set(pending ${cases})
set(filter "${FILTER}")
set(failed "")
set(ended "")
set(status 0)
while(pending)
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
  foreach(name IN LISTS failing)
    if(name IN_LIST pending)
      list(APPEND failed "${name}: failed")
    endif()
  endforeach()
  # A case that began and did not end is where the program stopped.
  set(progress FALSE)
  foreach(name IN LISTS passed failing skipped started)
    if(name IN_LIST pending)
      set(progress TRUE)
      list(REMOVE_ITEM pending "${name}")
    endif()
  endforeach()
  foreach(name IN LISTS started)
    if(status MATCHES "timeout")
      list(APPEND ended "${name}: did not end within ${RUN_TIMEOUT} s")
    else()
      list(APPEND ended "${name}: the program ended inside it (${status})")
    endif()
  endforeach()
  if(status EQUAL 0 OR NOT pending)
    break()
  endif()
  if(NOT progress)
    break()
  endif()
  list(LENGTH pending left)
  message("-- The program ended (${status}); the cases that had not run yet (${left}) run in a new one.")
  string(REPLACE ";" ":" filter "${pending}")
endwhile()
set(notrun ${pending})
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
