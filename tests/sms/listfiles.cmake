# The list-file tests write .xlsx fixtures with libxlsxwriter (found in standin.cmake).
target_link_libraries(sms_tst_listfiles PRIVATE PkgConfig::XLSXWRITER)
