# Reading every money row of the large generated household, through the record set and through
# SQLite's C API; the household is the one the cold-start benchmark uses when CW_BENCH_HOME names it.
add_executable(money_read ${CMAKE_CURRENT_LIST_DIR}/money_read.cpp)
target_link_libraries(money_read PRIVATE benchmark::benchmark cw_benchhousehold cw_shell)
cw_bench_source_dir(money_read)
