# The cash-book reports print through the same preview as the analysis screen and the labels.
target_link_libraries(reports_tst_printqueue PRIVATE cashbook)
# The day ticket prints without a preview, named as the other printouts are.
target_link_libraries(reports_tst_printqueue PRIVATE frontdesk)
