# The roll-over and the window are a library, so the tests drive them; the program is main.cpp.
file(GLOB eoy_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
list(REMOVE_ITEM eoy_sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
add_library(cw_eoy STATIC ${eoy_sources})
target_include_directories(cw_eoy PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(cw_eoy PUBLIC cw_data cw_lib cw_platform Qt6::Widgets)

qt_add_executable(CartwiseEOY main.cpp)
target_link_libraries(CartwiseEOY PRIVATE cw_eoy)
