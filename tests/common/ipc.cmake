# A second real process for the channel test: an end that logs what it receives and sends on command.
add_executable(common_ipc_peer ${CMAKE_CURRENT_SOURCE_DIR}/ipc_peer.cpp)
target_link_libraries(common_ipc_peer PRIVATE common)
add_dependencies(common_tst_ssSimpleIPC common_ipc_peer)
