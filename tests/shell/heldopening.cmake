# Another program holding the data file while dialogs open (the start-up tests' helper).
add_dependencies(shell_tst_heldopening shell_lock_holder)
