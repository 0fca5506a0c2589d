# The record-window frame on the large generated household's product table.
add_executable(frame_record_window ${CMAKE_CURRENT_LIST_DIR}/frame_record_window.cpp)
target_link_libraries(frame_record_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(frame_record_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
