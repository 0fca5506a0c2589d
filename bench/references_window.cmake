# The preferences window on the large generated household.
add_executable(references_window ${CMAKE_CURRENT_LIST_DIR}/references_window.cpp)
target_link_libraries(references_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(references_window)
