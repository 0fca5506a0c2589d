# The budget window showing a 120-line monthly budget on the large generated household.
add_executable(budget_window ${CMAKE_CURRENT_LIST_DIR}/budget_window.cpp)
target_link_libraries(budget_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(budget_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
