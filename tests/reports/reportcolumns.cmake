# The saved workbook is read back through libfreexl, as a spreadsheet program would.
target_link_libraries(reports_tst_reportcolumns PRIVATE PkgConfig::FREEXL)
