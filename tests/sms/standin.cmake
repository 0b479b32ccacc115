# The stand-in gateway libraries: test fixtures, installed nowhere. One source, built as the SMS
# library, the MMS library and an SMS library that lacks one function.
set(standin_dir ${CMAKE_BINARY_DIR}/tests/sms/standin)
foreach(kind sms mms partial)
  add_library(dariq_standin_${kind} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/StandInGateway.cpp)
  set_target_properties(dariq_standin_${kind} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${standin_dir}
    CXX_VISIBILITY_PRESET hidden)
endforeach()
target_compile_definitions(dariq_standin_sms PRIVATE STANDIN_SMS)
set_target_properties(dariq_standin_sms PROPERTIES OUTPUT_NAME dariq)
target_compile_definitions(dariq_standin_mms PRIVATE STANDIN_MMS)
set_target_properties(dariq_standin_mms PROPERTIES OUTPUT_NAME dariqms)
target_compile_definitions(dariq_standin_partial PRIVATE STANDIN_SMS STANDIN_WITHOUT_UNITSEND)
set_target_properties(dariq_standin_partial PROPERTIES OUTPUT_NAME dariq_partial)
add_custom_target(dariq_standin DEPENDS dariq_standin_sms dariq_standin_mms dariq_standin_partial)
# Every test here may load the stand-in or start the SMS program.
file(GLOB sms_tsts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
foreach(t ${sms_tsts})
  get_filename_component(b ${t} NAME_WE)
  add_dependencies(sms_${b} dariq_standin Brisquel)
endforeach()
# .xlsx fixtures are written with libxlsxwriter from Debian.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(sms_tst_recipients PRIVATE PkgConfig::XLSXWRITER)
