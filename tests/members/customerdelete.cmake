# The other desk of the delete test is the durability test's writer.
add_dependencies(members_tst_customerdelete members_durability_writer)
