# The start-up test runs the real program twice.
add_dependencies(shell_tst_startup Vantorel)
# The desk ends the SMS program when it closes: never beside a test whose SMS program is running.
set_property(TEST shell_tst_startup shell_tst_backup shell_tst_mainwin APPEND PROPERTY RESOURCE_LOCK sms_program)
