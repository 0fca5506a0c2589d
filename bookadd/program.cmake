# The installer's work is a library, so the tests drive it; the program is main.cpp.
file(GLOB bookadd_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
list(REMOVE_ITEM bookadd_sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
add_library(cw_bookadd STATIC ${bookadd_sources})
target_include_directories(cw_bookadd PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(cw_bookadd PUBLIC cw_data cw_lib cw_platform Qt6::Widgets)

qt_add_executable(Folioseed main.cpp)
target_link_libraries(Folioseed PRIVATE cw_bookadd)
