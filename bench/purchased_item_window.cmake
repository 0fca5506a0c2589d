# The purchased item window's home goods taking and its forecast on the large generated household.
add_executable(purchased_item_window ${CMAKE_CURRENT_LIST_DIR}/purchased_item_window.cpp)
target_link_libraries(purchased_item_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(purchased_item_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
