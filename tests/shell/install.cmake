# Installs the programs into a temporary prefix and checks the result; no program of its own.
add_test(NAME shell_install COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(shell_install PROPERTIES TIMEOUT 120)
