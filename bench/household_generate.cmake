# Runs the large-household generator once and reports its time and size on disk.
add_executable(household_generate ${CMAKE_CURRENT_LIST_DIR}/household_generate.cpp)
target_link_libraries(household_generate PRIVATE benchmark::benchmark cw_benchhousehold)
