# One ctest test for each GoogleTest suite of a test program, where
# gtest_discover_tests makes one for each of its tests. Every test is still
# run, in a process of its own suite: the program's start (the sanitizers'
# set-up, the GL library's load) is paid once a suite instead of once a
# test, most of a short test's time. A failing test is named in the
# suite's output ("[  FAILED  ] Suite.Test"), which ctest shows on failure;
# the ctest test is named after the program and the suite
# (wick_engine_tests' suite Suite: engine/Suite). A test of its own is run
# by its filter:
#   build/test/tests/wick_engine_tests --gtest_filter=Suite.Test
#
#   wick_suite_tests(target [PROPERTIES name value...])
#
# The list of the program's suites is read from the built program
# (--gtest_list_tests) after each link, as gtest_discover_tests does; ctest
# knows them as <target>_TESTS in the files included after this one (for
# properties set on all of them).
if(CMAKE_SCRIPT_MODE_FILE)
  # At build time: the program's suites into CTEST_FILE.
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}" TIMEOUT 120
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}${listing}")
  endif()
  # A suite's test is named after the program (wick_engine_tests:
  # engine/Suite), as two programs may hold suites of one name.
  string(REGEX REPLACE "^(tumblewick|wick)_" "" program "${TEST_TARGET}")
  string(REGEX REPLACE "_tests$" "" program "${program}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  set(names "")
  foreach(line IN LISTS lines)
    # A suite's line: its name and a dot, then perhaps "  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        continue()
      endif()
      set(name "${program}/${suite}")
      string(APPEND content
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
      string(APPEND names " [==[${name}]==]")
    endif()
  endforeach()
  string(APPEND content "set(${TEST_TARGET}_TESTS${names})\n")
  file(WRITE "${CTEST_FILE}" "${content}")
  return()
endif()

set(WICK_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
function(wick_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "PROPERTIES")
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND}
      -D TEST_TARGET=${target}
      -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      -D CTEST_FILE=${ctest_file}
      -P ${WICK_SUITE_TESTS_SCRIPT}
    VERBATIM)
  set(properties "")
  foreach(word IN LISTS ARG_PROPERTIES)
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  set(content
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  if(properties)
    list(APPEND content
      "if(${target}_TESTS)\n"
      "  set_tests_properties(\${${target}_TESTS} PROPERTIES${properties})\n"
      "endif()\n")
  endif()
  string(CONCAT content ${content})
  file(WRITE ${include_file} "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
