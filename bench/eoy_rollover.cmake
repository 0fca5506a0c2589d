# The year-end roll-over on the large generated household.
if(NOT TARGET cw_benchhousehold)
  add_library(cw_benchhousehold STATIC ${CMAKE_CURRENT_LIST_DIR}/household/HouseholdGenerator.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/household/HouseholdGenerator.h)
  target_include_directories(cw_benchhousehold PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(cw_benchhousehold PUBLIC cw_data cw_lib cw_platform)
endif()
add_executable(eoy_rollover ${CMAKE_CURRENT_LIST_DIR}/eoy_rollover.cpp)
target_link_libraries(eoy_rollover PRIVATE benchmark::benchmark cw_benchhousehold cw_eoy)
