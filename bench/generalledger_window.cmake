# The general ledger window opened on the large generated household, its period reports with the
# period table rebuilt, and the table's growth with the history.
add_executable(generalledger_window ${CMAKE_CURRENT_LIST_DIR}/generalledger_window.cpp)
target_link_libraries(generalledger_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(generalledger_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
