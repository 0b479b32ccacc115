# The start-up test runs the real program twice.
add_dependencies(shell_tst_startup Vantorel)
