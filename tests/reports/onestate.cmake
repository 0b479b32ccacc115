# Another desk writing the same data folder while the lists are read (the shell tests' helper).
target_link_libraries(reports_tst_onestate PRIVATE members)
add_dependencies(reports_tst_onestate shell_desk_peer)
