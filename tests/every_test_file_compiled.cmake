# Fails, naming each file, when a *_test.cpp under TESTS_DIR is compiled into no program of the build
# that wrote COMPILE_COMMANDS. LEFT_OUT lists, comma-separated, the files and folders ("cli/") under
# TESTS_DIR that the build leaves out on purpose.
#   cmake -D TESTS_DIR=... -D COMPILE_COMMANDS=.../compile_commands.json -D LEFT_OUT=... -P this file
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${COMPILE_COMMANDS}")
  message(FATAL_ERROR "${COMPILE_COMMANDS} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS on.")
endif()
file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
set(compiled "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  cmake_path(NORMAL_PATH file)
  list(APPEND compiled "${file}")
endforeach()

string(REPLACE "," ";" left_out "${LEFT_OUT}")
file(GLOB_RECURSE test_files RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*_test.cpp")
set(not_compiled "")
foreach(test_file IN LISTS test_files)
  set(meant_for_this_build TRUE)
  foreach(left IN LISTS left_out)
    string(FIND "${test_file}" "${left}" at)
    if(at EQUAL 0)
      set(meant_for_this_build FALSE)
    endif()
  endforeach()
  set(path "${TESTS_DIR}/${test_file}")
  cmake_path(NORMAL_PATH path)
  if(meant_for_this_build AND NOT path IN_LIST compiled)
    list(APPEND not_compiled "${path}")
  endif()
endforeach()

if(not_compiled)
  list(JOIN not_compiled "\n  " names)
  message(FATAL_ERROR "Test files compiled into no test program:\n  ${names}\n"
                      "Add each to a test program, or to quorvel_leave_out_tests() where this build "
                      "is not meant to compile it.")
endif()
list(LENGTH test_files total)
message(STATUS "Each of the ${total} test files is compiled or left out on purpose (${LEFT_OUT}).")
