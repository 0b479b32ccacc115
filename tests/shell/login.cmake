# The log-in test holds the data file from a second program.
add_dependencies(shell_tst_login shell_lock_holder)
