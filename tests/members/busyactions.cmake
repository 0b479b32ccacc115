# Another program holding the data file while the desk's actions run; the cash book and the reports.
target_link_libraries(members_tst_busyactions PRIVATE cashbook reports)
add_dependencies(members_tst_busyactions shell_lock_holder)
