# The product search after a long session of the real main window, every window opened before it.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(product_search_long_use ${CMAKE_CURRENT_LIST_DIR}/product_search_long_use.cpp)
target_link_libraries(product_search_long_use PRIVATE benchmark::benchmark cw_benchhome cw_windows Qt6::Test)
cw_bench_source_dir(product_search_long_use)
