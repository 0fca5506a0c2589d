# The ledger account window showing the busiest account of the large generated household, and
# every account's balance from one query as the history grows.
add_executable(glaccount_window ${CMAKE_CURRENT_LIST_DIR}/glaccount_window.cpp)
target_link_libraries(glaccount_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(glaccount_window)
