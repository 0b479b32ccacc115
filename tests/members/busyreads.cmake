# Another program holding the data file while the member screen reads (the start-up tests' helper).
add_dependencies(members_tst_busyreads shell_lock_holder)
