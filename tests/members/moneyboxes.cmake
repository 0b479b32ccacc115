target_link_libraries(members_tst_moneyboxes PRIVATE cashbook)
# Another program holding the data file while a dialog writes.
add_executable(members_lock_holder ${CMAKE_CURRENT_SOURCE_DIR}/lock_holder.cpp)
target_link_libraries(members_lock_holder PRIVATE PkgConfig::SQLITE3)
add_dependencies(members_tst_moneyboxes members_lock_holder)
