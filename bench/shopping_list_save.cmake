# The shopping list's work table and save on the large generated household.
add_executable(shopping_list_save ${CMAKE_CURRENT_LIST_DIR}/shopping_list_save.cpp)
target_link_libraries(shopping_list_save PRIVATE benchmark::benchmark cw_benchhousehold cw_tables)
