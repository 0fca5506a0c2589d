# The bank account window on the busiest account of the large generated household, with 1, 5 and
# 10 years of its history.
add_executable(bank_window ${CMAKE_CURRENT_LIST_DIR}/bank_window.cpp)
target_link_libraries(bank_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(bank_window)
