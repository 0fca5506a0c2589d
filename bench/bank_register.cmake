# The bank register of the busiest account of the large generated household.
add_executable(bank_register ${CMAKE_CURRENT_LIST_DIR}/bank_register.cpp)
target_link_libraries(bank_register PRIVATE benchmark::benchmark cw_benchhousehold cw_tables)
