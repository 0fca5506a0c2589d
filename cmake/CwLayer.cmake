# A layer is every source file below its folder, so adding a file needs no CMake edit.
# Until a layer has sources it is an interface library that still carries its links.
function(cw_add_layer name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  # Files under program/ are compiled into every program that links the layer, not into the
  # layer's archive: a static initialiser there always runs, even when the program names nothing
  # of the layer itself.
  set(program_sources ${sources})
  list(FILTER program_sources INCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/program/")
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/program/")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/gen)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(program_sources)
      target_sources(${name} INTERFACE ${program_sources})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/gen)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CwTestGroups.cmake)

# One test program per layer, linking that layer and the test support only.
# PROPERTIES are set on each of its tests besides the platform (a fixture they require).
function(cw_add_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "LINKS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target test_${layer})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} cw_testsupport)
  # ctest starts a process for each group of cases, hundreds per run. A position-independent
  # test program of the sanitizer build has millions of relocations (the sanitizers' data about
  # every global and every checked operation), which the loader applies, page by page, at every
  # start: linked at a fixed address it has none, and starts in half the time.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  # Places the tests read files from are compiled in: a list-valued ENVIRONMENT property would
  # be split apart on its way through test discovery. They come from a generated header that only
  # the tests reading files include: a compiler cache shared by several checkouts hashes its text,
  # so it never hands one checkout an object that reads another checkout's files, and every other
  # test source stays shared.
  set(paths_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
  file(CONFIGURE OUTPUT ${paths_dir}/cw_test_paths.h CONTENT
"#pragma once
#define CW_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"
#define CW_BINARY_DIR \"${PROJECT_BINARY_DIR}\"
#define CW_TEST_DATA \"${CMAKE_CURRENT_SOURCE_DIR}/${layer}/data\"
")
  target_include_directories(${target} PRIVATE ${paths_dir})
  # The window tests' cases cost seconds each; the other layers' mostly milliseconds.
  if(layer STREQUAL "windows")
    set(default_cost 2)
  else()
    set(default_cost 0.2)
  endif()
  cw_add_test_groups(${target} DEFAULT_COST ${default_cost}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()
