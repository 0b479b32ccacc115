# The other desk of the renumbered-member test is the durability test's writer.
add_dependencies(members_tst_desksales members_durability_writer)
