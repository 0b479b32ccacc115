# Another desk checking in beside the scrolled member list (tests/shell/desk_peer.cpp).
add_dependencies(members_tst_peerscroll shell_desk_peer)
