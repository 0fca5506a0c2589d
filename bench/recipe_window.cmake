# The recipe window on a 300-recipe book of the large generated household.
add_executable(recipe_window ${CMAKE_CURRENT_LIST_DIR}/recipe_window.cpp)
target_link_libraries(recipe_window PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(recipe_window PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
