# The Enter-key test opens the analysis screen too.
target_link_libraries(shell_tst_enterkeys PRIVATE reports)
