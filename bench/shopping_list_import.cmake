# Import > Shopping List of long list files on the large generated household, beside the same rows
# inserted through SQLite's C API.
add_executable(shopping_list_import ${CMAKE_CURRENT_LIST_DIR}/shopping_list_import.cpp)
target_link_libraries(shopping_list_import PRIVATE benchmark::benchmark cw_benchhome cw_windows SQLite::SQLite3)
cw_bench_source_dir(shopping_list_import)
