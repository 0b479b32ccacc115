# A second real process for the one-copy test: it takes the lock and waits until it is killed.
add_executable(common_singleinstance_holder ${CMAKE_CURRENT_SOURCE_DIR}/singleinstance_holder.cpp)
target_link_libraries(common_singleinstance_holder PRIVATE common)
add_dependencies(common_tst_singleinstance common_singleinstance_holder)
