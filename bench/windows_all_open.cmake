# The real main window with every window of the Open menu open at once: each window opened again
# while the others stay open, and the memory of them all.
add_executable(windows_all_open ${CMAKE_CURRENT_LIST_DIR}/windows_all_open.cpp)
target_link_libraries(windows_all_open PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(windows_all_open)
