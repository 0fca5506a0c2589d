# Cold start of the program on the large generated household: every measured start is a fresh
# process, so its time includes loading the program and its peak memory is its own.
if(NOT TARGET cw_benchhousehold)
  add_library(cw_benchhousehold STATIC ${CMAKE_CURRENT_LIST_DIR}/household/HouseholdGenerator.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/household/HouseholdGenerator.h)
  target_include_directories(cw_benchhousehold PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(cw_benchhousehold PUBLIC cw_data cw_lib cw_platform)
endif()
add_executable(shell_cold_start ${CMAKE_CURRENT_LIST_DIR}/shell_cold_start.cpp)
target_link_libraries(shell_cold_start PRIVATE benchmark::benchmark cw_benchhousehold cw_shell)
target_compile_definitions(shell_cold_start PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
