# The fit test opens the cash book too.
target_link_libraries(shell_tst_screenfit PRIVATE cashbook)
