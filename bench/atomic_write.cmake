# Writes over the household's files and backup sets on the large generated household.
add_executable(atomic_write ${CMAKE_CURRENT_LIST_DIR}/atomic_write.cpp)
target_link_libraries(atomic_write PRIVATE benchmark::benchmark cw_benchhousehold cw_data)
