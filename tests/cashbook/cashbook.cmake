# Another desk beside the cash-book test (tests/shell/desk_peer.cpp), changing an entry meanwhile.
add_dependencies(cashbook_tst_cashbook shell_desk_peer)
