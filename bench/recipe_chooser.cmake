# The recipe-book chooser over the large generated household's books.
add_executable(recipe_chooser ${CMAKE_CURRENT_LIST_DIR}/recipe_chooser.cpp)
target_link_libraries(recipe_chooser PRIVATE benchmark::benchmark cw_benchhousehold cw_windows)
