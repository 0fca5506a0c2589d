# The product search window on the large generated household.
add_executable(product_search_window ${CMAKE_CURRENT_LIST_DIR}/product_search_window.cpp)
target_link_libraries(product_search_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(product_search_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
