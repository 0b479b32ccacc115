# The dialogs that write back a stored row, among them the cash book's account codes, while
# another desk (a second program) writes meanwhile.
target_link_libraries(shell_tst_writesback PRIVATE cashbook)
add_dependencies(shell_tst_writesback shell_desk_peer)
