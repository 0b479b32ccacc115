# The cash-book reports print through the same preview as the analysis screen and the labels.
target_link_libraries(reports_tst_printqueue PRIVATE cashbook)
