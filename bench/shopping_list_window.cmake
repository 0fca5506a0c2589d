# The shopping list window opening a stored list on the large generated household.
add_executable(shopping_list_window ${CMAKE_CURRENT_LIST_DIR}/shopping_list_window.cpp)
target_link_libraries(shopping_list_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(shopping_list_window)
