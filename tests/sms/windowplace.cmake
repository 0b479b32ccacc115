# The browser window's engine cannot use its sandbox when the tests run as root (CI does). Under
# AddressSanitizer the engine's own library trips the sized-delete check: it is not our code.
set_property(TEST sms_tst_windowplace APPEND PROPERTY ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1")
set_property(TEST sms_tst_windowplace APPEND PROPERTY ENVIRONMENT_MODIFICATION
  "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
