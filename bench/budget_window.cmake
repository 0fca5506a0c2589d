# The budget window showing a 120-line monthly budget on the large generated household.
add_executable(budget_window ${CMAKE_CURRENT_LIST_DIR}/budget_window.cpp)
target_link_libraries(budget_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(budget_window)
