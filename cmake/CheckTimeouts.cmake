# Fails when a test of the build has no time limit (the TIMEOUT property):
# without one a hang holds up the whole run instead of failing its test.
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P CheckTimeouts.cmake
if(NOT CTEST OR NOT BUILD_DIR)
  message(FATAL_ERROR "CheckTimeouts.cmake needs CTEST and BUILD_DIR")
endif()
execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD_DIR}
  OUTPUT_VARIABLE json RESULT_VARIABLE result ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests")
endif()
string(JSON tests GET "${json}" tests)
string(JSON count LENGTH "${tests}")
# Counting first keeps the usual case to one parse; the tests are only
# looked at one by one when some limit is missing.
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\"" limits "${json}")
list(LENGTH limits limited)
if(limited EQUAL count)
  message(STATUS "${count} tests, each with a time limit")
  return()
endif()
set(missing "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${tests}" ${i})
  if(NOT test MATCHES "\"name\" *: *\"TIMEOUT\"")
    string(JSON name GET "${test}" name)
    list(APPEND missing "${name}")
  endif()
endforeach()
list(JOIN missing "\n  " missing)
message(FATAL_ERROR "tests without a time limit:\n  ${missing}")
