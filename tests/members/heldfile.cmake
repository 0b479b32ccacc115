# Another program holding the data file (tests/shell/lock_holder.cpp) while the desk checks in.
add_dependencies(members_tst_heldfile shell_lock_holder)
