# The category, shop and product windows on the large generated household.
add_executable(catalogue_windows ${CMAKE_CURRENT_LIST_DIR}/catalogue_windows.cpp)
target_link_libraries(catalogue_windows PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(catalogue_windows PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
