# Another program holding the data file while the member search reads (the start-up tests' helper).
add_dependencies(members_tst_deskapplication shell_lock_holder)
