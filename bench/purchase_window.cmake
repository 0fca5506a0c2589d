# The purchase window and its confirmation on the large generated household.
add_executable(purchase_window ${CMAKE_CURRENT_LIST_DIR}/purchase_window.cpp)
target_link_libraries(purchase_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(purchase_window)
