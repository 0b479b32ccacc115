# Another desk beside the clean-up test, changing a member while the rewrite waits for it.
add_dependencies(shell_tst_cleanup shell_desk_peer)
