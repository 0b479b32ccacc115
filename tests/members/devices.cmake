target_link_libraries(members_tst_devices PRIVATE Qt6::SerialPort)
