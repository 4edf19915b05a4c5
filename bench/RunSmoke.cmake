# A benchmark's smoke test: runs the program at its smallest size and passes
# when it exits 0 having printed its end line ("<program>: end", the last
# thing a benchmark that ran to its end prints). Its figures are not looked
# at. The program runs with a HOME of its own, made empty for each run.
#
#   cmake -DPROGRAM=<path> -DHOME_DIR=<folder> -P RunSmoke.cmake -- [arguments...]

if(NOT PROGRAM OR NOT HOME_DIR)
  message(FATAL_ERROR "RunSmoke.cmake needs -DPROGRAM=<path> and -DHOME_DIR=<folder>")
endif()

set(_args)
set(_take FALSE)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE ${_last})
  if(_take)
    list(APPEND _args "${CMAKE_ARGV${_i}}")
  elseif("${CMAKE_ARGV${_i}}" STREQUAL "--")
    set(_take TRUE)
  endif()
endforeach()

file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(ENV{HOME} "${HOME_DIR}")

get_filename_component(_name "${PROGRAM}" NAME_WE)
string(REPLACE ";" " " _shown "${_args}")
message("${_name} ${_shown}")
execute_process(COMMAND "${PROGRAM}" ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message("${_out}")
if(_err)
  message("${_err}")
endif()
if(NOT "${_rc}" STREQUAL "0")
  message(FATAL_ERROR "${_name} ended with \"${_rc}\"")
endif()
string(FIND "\n${_out}" "\n${_name}: end\n" _end)
if(_end LESS 0)
  message(FATAL_ERROR "${_name} exited 0 without reaching its end (no \"${_name}: end\" line)")
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
