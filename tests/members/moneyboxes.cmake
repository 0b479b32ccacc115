target_link_libraries(members_tst_moneyboxes PRIVATE cashbook)
# Another program holding the data file while a dialog writes (the start-up tests' helper).
add_dependencies(members_tst_moneyboxes shell_lock_holder)
