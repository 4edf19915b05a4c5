# The program binds Lumbrix and Korvex when it is loaded, finding them beside
# itself (RUNPATH $ORIGIN) wherever the folder is, and does not start without
# them. Run as: cmake -DPROGRAM=... -DLIBS="path|path" [-DCORE=path] -DWORK=dir -P
# (CORE: the program's own code library, copied beside it in both cases.)
string(REPLACE "|" ";" LIBS "${LIBS}")
set(names)
foreach(lib IN LISTS LIBS)
  get_filename_component(n ${lib} NAME)
  list(APPEND names ${n})
endforeach()

function(trace program out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 ${program}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# A copy of the program with the libraries in another folder, as installed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/installed ${WORK}/alone)
file(COPY ${PROGRAM} DESTINATION ${WORK}/installed)
file(COPY ${LIBS} DESTINATION ${WORK}/installed)
if(CORE)
  file(COPY ${CORE} DESTINATION ${WORK}/installed)
  file(COPY ${CORE} DESTINATION ${WORK}/alone)
endif()
get_filename_component(exe ${PROGRAM} NAME)
trace(${WORK}/installed/${exe} out)
foreach(n IN LISTS names)
  if(NOT out MATCHES "${n} => ${WORK}/installed/${n}")
    message(FATAL_ERROR "${n} is not bound from beside the program:\n${out}")
  endif()
endforeach()

# Without the libraries the loader refuses to start it.
file(COPY ${PROGRAM} DESTINATION ${WORK}/alone)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${WORK}/alone/${exe}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
if(rc EQUAL 0 OR NOT err MATCHES "error while loading shared libraries: lib(Lumbrix|Korvex)")
  message(FATAL_ERROR "the program started without its libraries (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "bound beside the program: ${names}; refused without them")
