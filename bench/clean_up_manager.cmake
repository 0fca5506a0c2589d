# The Clean Up Manager's unused products on the large generated household.
add_executable(clean_up_manager ${CMAKE_CURRENT_LIST_DIR}/clean_up_manager.cpp)
target_link_libraries(clean_up_manager PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(clean_up_manager)
