# A second real process for the durability test: it writes until the test kills it.
add_executable(members_durability_writer ${CMAKE_CURRENT_SOURCE_DIR}/durability_writer.cpp)
target_link_libraries(members_durability_writer PRIVATE members frontdesk shell PkgConfig::SQLITE3 Qt6::Widgets)
add_dependencies(members_tst_durability members_durability_writer)
