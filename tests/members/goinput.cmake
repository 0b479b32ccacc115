# The other desk of the new-member test is the durability test's writer.
add_dependencies(members_tst_goinput members_durability_writer)
