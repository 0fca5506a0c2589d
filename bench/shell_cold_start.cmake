# Cold start of the program on the large generated household: every measured start is a fresh
# process, so its time includes loading the program and its peak memory is its own. It links the
# windows as the program does, so the start registers them all and the chart of accounts opens.
add_executable(shell_cold_start ${CMAKE_CURRENT_LIST_DIR}/shell_cold_start.cpp)
target_link_libraries(shell_cold_start PRIVATE benchmark::benchmark cw_benchhousehold cw_windows cw_shell)
cw_bench_source_dir(shell_cold_start)
