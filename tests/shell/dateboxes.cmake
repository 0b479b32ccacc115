# The date-box test drives the cash book's period delete too.
target_link_libraries(shell_tst_dateboxes PRIVATE cashbook)
