# The purchase window and its confirmation on the large generated household.
add_executable(purchase_window ${CMAKE_CURRENT_LIST_DIR}/purchase_window.cpp)
target_link_libraries(purchase_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(purchase_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
