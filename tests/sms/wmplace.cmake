# The window-placement test starts its own X server and window manager (Xvfb, openbox) and runs
# on them (xcb), whatever platform the other tests use.
set_property(TEST sms_tst_wmplace APPEND PROPERTY ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1")
set_property(TEST sms_tst_wmplace APPEND PROPERTY ENVIRONMENT_MODIFICATION
  "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
