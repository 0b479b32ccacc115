# Another desk running the same report on the same data folder (the shell tests' helper).
add_dependencies(reports_tst_dailytakings shell_desk_peer)
