# tintaro_area(NAME LIBS...): every .cpp in the calling folder, with the .ui
# forms beside them, compiled once into the shared library tintaro_core.
#
# The program's code is one shared library so that a change in one file
# relinks that library alone, not the program and every test: executables
# do not depend on the library file itself (CMAKE_LINK_DEPENDS_NO_SHARED).
# NAME_objects holds the folder's objects and usage requirements; NAME is
# what executables link (the core library). LIBS naming another folder's
# NAME means that folder's headers and requirements.
#
# Include directories follow the layers (ARCHITECTURE.md): a folder's files
# see their own folder, and another folder's headers only as "folder/Name.h"
# through that folder's include root (tintaro_include_root), which a folder
# gets only through its LIBS. A folder that does not list a folder below it, nor
# reach it through one it lists, cannot compile an include of it, and no
# folder can compile an include of one above it. The source root itself is
# no include directory of the program's code; tests and benchmarks see every
# folder (tintaro_all_headers).
function(tintaro_area name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  tintaro_part_libs(_libs ${A_LIBS})
  if(_cpp)
    # Forms are compiled by a rule of their own that depends on the form
    # alone, so that touching a source does not rebuild every file that
    # includes a generated form header.
    set(_ui ${_src})
    list(FILTER _ui INCLUDE REGEX "\\.ui$")
    list(FILTER _src EXCLUDE REGEX "\\.ui$")
    set(_ui_headers)
    if(_ui)
      qt5_wrap_ui(_ui_headers ${_ui})
    endif()
    add_library(${name}_objects OBJECT ${_src} ${_ui_headers})
    # The folder's own headers by their bare names (its sources and forms);
    # other folders name them through the include root.
    tintaro_include_root(_root)
    target_include_directories(${name}_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                               PUBLIC ${_root} ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${name}_objects PUBLIC ${_libs})
    if(TINTARO_WERROR)
      target_compile_options(${name}_objects PRIVATE -Werror)
    endif()
    set_property(GLOBAL APPEND PROPERTY TINTARO_CORE_PARTS ${name}_objects)
    set_property(GLOBAL APPEND PROPERTY TINTARO_CORE_MOCS
      ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_objects.dir/${name}_objects_autogen/mocs_compilation.cpp.o)
  else()
    # A folder whose classes are still to come.
    add_library(${name}_objects INTERFACE)
    tintaro_include_root(_root)
    target_include_directories(${name}_objects INTERFACE ${_root})
    target_link_libraries(${name}_objects INTERFACE ${_libs})
  endif()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE tintaro_core)
endfunction()

# tintaro_include_root(OUT): the include root of the calling folder, a
# directory of the build tree that holds a directory named after the folder
# with a link to each of the folder's headers: "link/PageBusy.h" resolves
# through it, and nothing beside the folder does, not even by a detour such
# as "link/../views/qxGamma.h". The folder is recorded for tintaro_all_headers.
function(tintaro_include_root out)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _root_name "${_folder}")
  set(_root ${CMAKE_BINARY_DIR}/include_roots/${_root_name})
  # Made afresh at each configure, so that a removed header is gone here too.
  file(REMOVE_RECURSE ${_root})
  file(MAKE_DIRECTORY ${_root}/${_folder})
  file(GLOB _headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  foreach(h ${_headers})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${h} ${_root}/${_folder}/${h} SYMBOLIC)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TINTARO_SOURCE_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${_root} PARENT_SCOPE)
endfunction()

# The folder libraries a part's LIBS name stand for their object sets; the
# rest (Qt, the two shared libraries, ...) are passed on as they are.
function(tintaro_part_libs out)
  set(_r)
  foreach(l ${ARGN})
    if(l MATCHES "^tintaro_" AND NOT l MATCHES "^tintaro_(core|sim|test_support)$")
      list(APPEND _r ${l}_objects)
    else()
      list(APPEND _r ${l})
    endif()
  endforeach()
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

# tintaro_core_library(): the shared library of every part registered above;
# called once, after all folders.
function(tintaro_core_library)
  get_property(_parts GLOBAL PROPERTY TINTARO_CORE_PARTS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tintaro_core.cpp
       CONTENT "// The program's code lives in the object sets linked in.\n")
  add_library(tintaro_core SHARED ${CMAKE_BINARY_DIR}/tintaro_core.cpp)
  # The objects as sources (every generator lists the generated moc objects
  # that way), the parts' usage requirements through a wrapper (linking an
  # object set directly would add its objects a second time).
  foreach(p ${_parts})
    target_sources(tintaro_core PRIVATE $<TARGET_OBJECTS:${p}>)
    add_library(${p}_usage INTERFACE)
    target_link_libraries(${p}_usage INTERFACE ${p})
    target_link_libraries(tintaro_core PUBLIC ${p}_usage)
  endforeach()
  # The Makefile generators leave the parts' generated moc objects out of
  # $<TARGET_OBJECTS>; they are named here.
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    get_property(_mocs GLOBAL PROPERTY TINTARO_CORE_MOCS)
    set_source_files_properties(${_mocs} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    target_sources(tintaro_core PRIVATE ${_mocs})
  endif()
  # Tests and benchmarks may include any folder's header, by "folder/Name.h"
  # or by its bare name.
  get_property(_folders GLOBAL PROPERTY TINTARO_SOURCE_FOLDERS)
  add_library(tintaro_all_headers INTERFACE)
  target_include_directories(tintaro_all_headers INTERFACE ${PROJECT_SOURCE_DIR} ${_folders})
endfunction()

# tintaro_test(NAME SOURCES... LIBS... [LABELS ...] [SCREENSHOTS fn...]):
# a QtTest executable run by CTest offscreen, in the C.UTF-8 locale; each test
# makes its own temporary application folder and HOME through tests/support.
# LABELS: unit (no probe, no page: seconds), page (a page or dialog against
# the simulated probe; the default), fuzz, slow. SCREENSHOTS names the test
# functions that only write pictures: the ordinary run skips them, and a
# second CTest entry NAME_screenshots (label "screenshots") runs just them,
# writing into <build>/screenshots. ARGS go to the program's ordinary run
# (test functions or rows by QtTest's "function:row"). A program whose cases
# together take too long runs some of them in parts of their own
# (tintaro_test_part). Its cost is what tintaro_test_cost finds.
function(tintaro_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;SCREENSHOTS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tintaro_test_support Qt5::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_LABELS)
    if(name IN_LIST TINTARO_UNIT_TESTS)
      set(T_LABELS unit)
    elseif(name IN_LIST TINTARO_FUZZ_TESTS)
      set(T_LABELS fuzz)
    else()
      set(T_LABELS page)
    endif()
  endif()
  if(name IN_LIST TINTARO_SLOW_TESTS)
    list(APPEND T_LABELS slow)
  endif()
  set(_env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TINTARO_TEST=1")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}" ENVIRONMENT "${_env}")
  tintaro_test_cost(${name})
  if(T_SCREENSHOTS)
    add_test(NAME ${name}_screenshots COMMAND ${name} ${T_SCREENSHOTS})
    set_tests_properties(${name}_screenshots PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS screenshots
      ENVIRONMENT "${_env};TINTARO_SHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
  endif()
endfunction()

# tintaro_test_part(NAME PROGRAM CASES...): one more CTest entry that runs the
# test program PROGRAM (made by tintaro_test) on CASES (test functions, or
# rows as QtTest's "function:row", where '*' in a row stands for any text),
# with its time-out, labels and environment. The program's own entry leaves
# these cases to the part (TINTARO_TEST_ELSEWHERE, read where every case
# starts: tests/support): it runs every case no part names, so a case added
# later runs somewhere.
function(tintaro_test_part name program)
  set(_args)
  set(_patterns FALSE)
  foreach(case ${ARGN})
    if(case MATCHES "[|]")
      message(FATAL_ERROR "tintaro_test_part(${name}): \"${case}\" holds a '|'")
    endif()
    if(case MATCHES "^([^:]+):.*[*]")
      # QtTest runs the whole function; the part's own list picks the rows.
      list(APPEND _args "${CMAKE_MATCH_1}")
      set(_patterns TRUE)
    else()
      list(APPEND _args "${case}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _args)
  string(REPLACE ";" "|" _cases "${ARGN}")
  add_test(NAME ${name} COMMAND ${program} ${_args})
  foreach(property TIMEOUT LABELS ENVIRONMENT)
    get_test_property(${program} ${property} _value)
    if(_value)
      set_tests_properties(${name} PROPERTIES ${property} "${_value}")
    endif()
  endforeach()
  # What the program's own entry leaves to its other parts is none of this one's.
  get_test_property(${name} ENVIRONMENT _env)
  list(FILTER _env EXCLUDE REGEX "^TINTARO_TEST_(ELSEWHERE|ONLY)=")
  if(_patterns)
    list(APPEND _env "TINTARO_TEST_ONLY=${_cases}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  tintaro_test_cost(${name})
  get_test_property(${program} ENVIRONMENT _env)
  set(_elsewhere)
  foreach(e ${_env})
    if(e MATCHES "^TINTARO_TEST_ELSEWHERE=(.*)$")
      set(_elsewhere "${CMAKE_MATCH_1}|")
    endif()
  endforeach()
  list(FILTER _env EXCLUDE REGEX "^TINTARO_TEST_ELSEWHERE=")
  list(APPEND _env "TINTARO_TEST_ELSEWHERE=${_elsewhere}${_cases}")
  set_tests_properties(${program} PROPERTIES ENVIRONMENT "${_env}")
endfunction()

# tintaro_test_cost(NAME): the COST of the test NAME, which a parallel CTest
# run starts in descending order (before it has timings of its own, as on a
# fresh build, and after: a cost set here wins). The seconds of
# TINTARO_TEST_SECONDS (tests/CMakeLists.txt) when it names the test, else
# by its labels: a test not yet listed is taken for an ordinary page test.
function(tintaro_test_cost name)
  list(FIND TINTARO_TEST_SECONDS ${name} _i)
  if(_i GREATER_EQUAL 0)
    math(EXPR _i "${_i} + 1")
    list(GET TINTARO_TEST_SECONDS ${_i} _cost)
  else()
    get_test_property(${name} LABELS _labels)
    if("unit" IN_LIST _labels)
      set(_cost 1)
    else()
      set(_cost 15)
    endif()
  endif()
  set_tests_properties(${name} PROPERTIES COST ${_cost})
endfunction()
