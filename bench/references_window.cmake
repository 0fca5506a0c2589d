# The preferences window on the large generated household.
add_executable(references_window ${CMAKE_CURRENT_LIST_DIR}/references_window.cpp)
target_link_libraries(references_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(references_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
