# The meal organizer on the large generated household.
add_executable(meal_organizer ${CMAKE_CURRENT_LIST_DIR}/meal_organizer.cpp)
target_link_libraries(meal_organizer PRIVATE benchmark::benchmark cw_benchhome cw_windows)
target_compile_definitions(meal_organizer PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
