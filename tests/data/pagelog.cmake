# A second real program for the page log's test: a desk writing as the desk does (killed inside
# its commit, or failing on a write error, when asked), or another program with SQLite's own layer.
add_executable(data_pagelog_writer ${CMAKE_CURRENT_SOURCE_DIR}/pagelog_writer.cpp)
target_link_libraries(data_pagelog_writer PRIVATE data PkgConfig::SQLITE3)
add_dependencies(data_tst_pagelog data_pagelog_writer)
