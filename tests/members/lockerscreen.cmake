# The other desk of the locker tests is the durability test's writer.
add_dependencies(members_tst_lockerscreen members_durability_writer)
