# The lunar calendar test compares the committed year table (the Korean almanac's) and every
# day of its range with ICU's Korean calendar as a second opinion, the years where they differ
# pinned. The generator of that table is built only when asked for (target gen_lunar_table, run
# by hand); the programs never need ICU or Node.
pkg_check_modules(LUNAR_ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
target_link_libraries(common_tst_lunar PRIVATE PkgConfig::LUNAR_ICU)
target_include_directories(common_tst_lunar PRIVATE ${CMAKE_SOURCE_DIR}/tools)
add_executable(gen_lunar_table EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/gen_lunar_table.cpp)
target_link_libraries(gen_lunar_table PRIVATE PkgConfig::LUNAR_ICU)
