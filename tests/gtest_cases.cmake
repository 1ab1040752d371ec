# Reads the case list a test program prints with --gtest_list_tests.

# The cases of Listing as "Suite.Case" names, in the listed order: "Suite."
# lines, then "  Case" lines; parameters follow as "  # ..." comments.
function(gtest_listed_cases Listing Out)
  string(REPLACE ";" "," Listing "${Listing}")
  string(REPLACE "\n" ";" lines "${Listing}")
  set(cases "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "  #.*" "" line "${line}")
    string(REGEX REPLACE "[ \r]+$" "" line "${line}")
    if(line MATCHES "^([^ ].*\\.)$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  (.+)$" AND DEFINED suite)
      list(APPEND cases "${suite}${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${Out} "${cases}" PARENT_SCOPE)
endfunction()
