# Another desk on the same data folder changes the member while the enrolment dialog is open.
add_dependencies(frontdesk_tst_enrolment shell_desk_peer)
