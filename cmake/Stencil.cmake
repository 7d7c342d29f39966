# Helpers shared by every module: one library per folder, sources found by glob so
# that adding a file never means editing a list.

function(stencil_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(STENCIL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Files named *.web.cpp build only for the browser (emscripten), *.native.cpp only for
# the desktop and headless builds: a platform's backend is a file of its own.
function(stencil_platform_sources var)
  set(_list ${${var}})
  if(EMSCRIPTEN)
    list(FILTER _list EXCLUDE REGEX ".*\\.native\\.cpp$")
  else()
    list(FILTER _list EXCLUDE REGEX ".*\\.web\\.cpp$")
  endif()
  set(${var} ${_list} PARENT_SCOPE)
endfunction()

# stencil_module(NAME engine_core DIR . DEPS ... [PRIVATE_DEPS ...])
function(stencil_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  stencil_platform_sources(_srcs)
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX ".*\\.cpp$")
  if(NOT _cpp)
    # A module still being written: headers only so far.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${M_NAME} STATIC ${_srcs})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  stencil_warnings(${M_NAME})
endfunction()

# stencil_test(NAME tests_engine_core DEPS ... LABELS ... [COST N]): every .cpp in the
# folder becomes one GoogleTest binary; each of its test cases is its own ctest (so that
# ctest -j spreads them over the cores), labelled with LABELS and with the binary's name
# (scripts/test -L tests_game_menus runs one binary's cases). COST, for binaries of slow
# cases (the scene played in-process): ctest -j starts cases of a higher cost first when
# it has no timings of its own yet (a fresh build folder, as in CI), so that a long case
# does not start last and hold up the end of the run.
include(GoogleTest)
function(stencil_test)
  cmake_parse_arguments(T "" "NAME;COST" "DEPS;LABELS;SOURCES" ${ARGN})
  if(T_SOURCES)
    set(_srcs ${T_SOURCES})
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${T_NAME} ${_srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  stencil_warnings(${T_NAME})
  # Listed when ctest runs, not at build time: a sanitizer build or a cross build lists
  # its cases only where they can run.
  gtest_discover_tests(${T_NAME}
    EXTRA_ARGS --gtest_brief=1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${T_NAME}_CASES)
  # Labels and environment are lists, which gtest_discover_tests' PROPERTIES would split;
  # a second include file sets them on the discovered cases instead.
  set(_labels ${T_LABELS} ${T_NAME})
  set(_env "STENCIL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "STENCIL_BINARY_DIR=${PROJECT_BINARY_DIR}")
  set(_props "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake")
  file(WRITE ${_props}
    "if(${T_NAME}_CASES)\n"
    "  set_tests_properties(\${${T_NAME}_CASES} PROPERTIES\n"
    "    LABELS \"${_labels}\"\n"
    "    ENVIRONMENT \"${_env}\")\n"
    "endif()\n")
  if(T_COST)
    file(APPEND ${_props}
      "if(${T_NAME}_CASES)\n"
      "  set_tests_properties(\${${T_NAME}_CASES} PROPERTIES COST ${T_COST})\n"
      "endif()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_props})
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt.
function(stencil_add_subdirectories)
  file(GLOB _children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()
