# Ends a process named as the SMS program: never beside a test whose SMS program is running.
set_property(TEST common_tst_utility APPEND PROPERTY RESOURCE_LOCK sms_program)
