# The ledger account window showing the busiest account of the large generated household, and
# every account's balance from one query as the history grows.
add_executable(glaccount_window ${CMAKE_CURRENT_LIST_DIR}/glaccount_window.cpp)
target_link_libraries(glaccount_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(glaccount_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
