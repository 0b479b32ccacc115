# The browser window's engine cannot use its sandbox when the tests run as root (CI does).
set_property(TEST sms_tst_web APPEND PROPERTY ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1")
