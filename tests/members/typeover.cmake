# The cash book's entry dialog is among the boxes typed over.
target_link_libraries(members_tst_typeover PRIVATE cashbook)
