# The record-window frame on the large generated household's product table.
add_executable(frame_record_window ${CMAKE_CURRENT_LIST_DIR}/frame_record_window.cpp)
target_link_libraries(frame_record_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(frame_record_window)
