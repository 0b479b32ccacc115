# Second real processes beside the backup tests: one keeps reading the database while a restore
# swaps it, another writes (or backs up) as a desk does, one takes the file just swapped in; the
# tests also start the real program as a second desk.
add_executable(shell_restore_reader ${CMAKE_CURRENT_SOURCE_DIR}/restore_reader.cpp)
target_link_libraries(shell_restore_reader PRIVATE PkgConfig::SQLITE3)
add_executable(shell_desk_peer ${CMAKE_CURRENT_SOURCE_DIR}/desk_peer.cpp)
target_link_libraries(shell_desk_peer PRIVATE shell frontdesk PkgConfig::SQLITE3)
add_executable(shell_new_file_writer ${CMAKE_CURRENT_SOURCE_DIR}/new_file_writer.cpp)
target_link_libraries(shell_new_file_writer PRIVATE PkgConfig::SQLITE3)
# Most of their time goes to synced writes of real files: the limits leave room for a machine
# whose disk is busy with other work.
set_tests_properties(shell_tst_backup PROPERTIES TIMEOUT 600)
