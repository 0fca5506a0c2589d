# The year-end roll-over on the large generated household.
add_executable(eoy_rollover ${CMAKE_CURRENT_LIST_DIR}/eoy_rollover.cpp)
target_link_libraries(eoy_rollover PRIVATE benchmark::benchmark cw_benchhousehold cw_eoy)
