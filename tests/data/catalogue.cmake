# The catalogue on its own, built straight from its sources, so that it can be checked while
# the rest of the data library is in the works.
vt_test(data_tst_catalogue_standalone
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_catalogue.cpp
          ${CMAKE_SOURCE_DIR}/data/Catalogue.cpp ${CMAKE_SOURCE_DIR}/data/DmComponents.cpp
  LIBS common)
target_include_directories(data_tst_catalogue_standalone PRIVATE ${CMAKE_SOURCE_DIR}/data)
