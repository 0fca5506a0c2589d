# The integrity check of the household's database files on the large generated household: what the
# check once a day after the main window shows (and each backup's check of its copies) costs.
add_executable(integrity_check ${CMAKE_CURRENT_LIST_DIR}/integrity_check.cpp)
target_link_libraries(integrity_check PRIVATE benchmark::benchmark cw_benchhousehold cw_shell)
cw_bench_source_dir(integrity_check)
