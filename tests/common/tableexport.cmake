# The workbook test reads the written .xls back through libfreexl, as a spreadsheet program would.
target_link_libraries(common_tst_tableexport PRIVATE PkgConfig::FREEXL)
