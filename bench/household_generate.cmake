# The large-household generator is a library the benchmarks share; this program runs it once and
# reports its time and size on disk.
if(NOT TARGET cw_benchhousehold)
  add_library(cw_benchhousehold STATIC ${CMAKE_CURRENT_LIST_DIR}/household/HouseholdGenerator.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/household/HouseholdGenerator.h)
  target_include_directories(cw_benchhousehold PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(cw_benchhousehold PUBLIC cw_data cw_lib cw_platform)
endif()
add_executable(household_generate ${CMAKE_CURRENT_LIST_DIR}/household_generate.cpp)
target_link_libraries(household_generate PRIVATE benchmark::benchmark cw_benchhousehold)
