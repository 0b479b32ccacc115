# A second real process that keeps reading the database while the restore test swaps it.
add_executable(shell_restore_reader ${CMAKE_CURRENT_SOURCE_DIR}/restore_reader.cpp)
target_link_libraries(shell_restore_reader PRIVATE PkgConfig::SQLITE3)
add_dependencies(shell_tst_backup shell_restore_reader)
