# The recipe window on a 300-recipe book of the large generated household.
add_executable(recipe_window ${CMAKE_CURRENT_LIST_DIR}/recipe_window.cpp)
target_link_libraries(recipe_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
cw_bench_source_dir(recipe_window)
