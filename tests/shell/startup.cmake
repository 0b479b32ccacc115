# The start-up test runs the real program twice.
add_dependencies(shell_tst_startup Vantorel)
# A second program that holds the data file while the desk starts.
add_executable(shell_lock_holder ${CMAKE_CURRENT_SOURCE_DIR}/lock_holder.cpp)
target_link_libraries(shell_lock_holder PRIVATE PkgConfig::SQLITE3)
add_dependencies(shell_tst_startup shell_lock_holder)
# The second desk's test writes and reads through another desk on the same data folder.
add_dependencies(shell_tst_startup shell_desk_peer)
