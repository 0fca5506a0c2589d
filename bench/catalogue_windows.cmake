# The category, shop and product windows on the large generated household.
add_executable(catalogue_windows ${CMAKE_CURRENT_LIST_DIR}/catalogue_windows.cpp)
target_link_libraries(catalogue_windows PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(catalogue_windows)
