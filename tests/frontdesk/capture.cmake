# The capture test also opens the member screen, which shows the photo it saved.
target_link_libraries(frontdesk_tst_capture PRIVATE members)
