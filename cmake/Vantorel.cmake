# One warning set for every target of the tree: the programs' libraries, the tests, their helper
# programs and the benchmarks. Qt and the other packages come in as system includes, so their
# headers stay quiet. VANTOREL_WERROR turns each warning into an error (scripts/test.sh does).
option(VANTOREL_WERROR "Treat compiler warnings as errors" OFF)
set(VANTOREL_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VANTOREL_WERROR)
  list(APPEND VANTOREL_WARNINGS -Werror)
endif()
add_compile_options(${VANTOREL_WARNINGS})

# vt_folder_library(name DEPS ...): a static library of every .cpp/.h below the folder of the
# calling CMakeLists.txt. New files are picked up at build time, so side-by-side work in one
# folder never has to touch this list.
# EXCLUDE names sub-folders that build a library of their own.
function(vt_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB_RECURSE cpps CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
    list(FILTER cpps EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT cpps)
    # A folder not yet written: an empty library so that others can name it already.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  # A new header must send moc over the folder again, but Ninja only reruns the code generator
  # for headers it has seen before: when the folder's list of files changes, drop its stamp.
  string(REPLACE ";" "\n" listing "${srcs}")
  set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(old "")
  if(EXISTS ${listfile})
    file(READ ${listfile} old)
  endif()
  if(NOT old STREQUAL listing)
    file(WRITE ${listfile} "${listing}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Compiled a few sources at a time: the Qt headers every file includes are read once a batch.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VANTOREL_UNITY} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# The tests share one precompiled header of the Qt headers nearly all of them include: without
# it half of each test's compile is reading the same Qt headers again. The compiler uses a
# precompiled header only where every macro is defined exactly as when it was made, so every test
# gets the same Qt module macros (those of the widest test: a test that links fewer modules only
# sees macros no header of its own looks at) and none of QtTest's two folder macros, which name
# each test's folder and which no test uses. A module added to a test without its macro here stops
# the build with "not used because ..." (the header check is an error under VANTOREL_WERROR).
set(VT_TEST_QT_DEFINES QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_NETWORK_LIB QT_PRINTSUPPORT_LIB
    QT_MULTIMEDIA_LIB QT_SERIALPORT_LIB QT_TESTLIB_LIB QT_OPENGL_LIB QT_POSITIONING_LIB
    QT_QMLINTEGRATION_LIB QT_QMLMODELS_LIB QT_QML_LIB QT_QUICK_LIB QT_WEBCHANNEL_LIB
    QT_WEBENGINECORE_LIB QT_WEBENGINEWIDGETS_LIB)
set(VT_TEST_PCH_HEADERS <QTest> <QSignalSpy> <QApplication> <QWidget> <QDialog> <QMainWindow>
    <QLineEdit> <QPushButton> <QLabel> <QTableView> <QTableWidget> <QHeaderView> <QComboBox>
    <QCheckBox> <QRadioButton> <QTabWidget> <QPlainTextEdit> <QMessageBox> <QAction> <QMenu>
    <QStatusBar> <QProgressBar> <QString> <QFile> <QDir> <QTemporaryDir> <QProcess>
    <QRegularExpression> <QDateTime> <QTimer> <QVariant> <QFileInfo> <QElapsedTimer>)

function(vt_test_flags target)
  target_link_libraries(${target} PRIVATE testsupport Qt6::Test Qt6::Widgets Qt6::Network)
  target_compile_definitions(${target} PRIVATE ${VT_TEST_QT_DEFINES})
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  if(VANTOREL_CCACHE)
    # The compiler cache hashes the precompiled header only in this form.
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# vt_test_pch(): the target that makes the tests' precompiled header; call once before vt_test.
function(vt_test_pch)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/testpch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Only here so that the tests' precompiled header has a target.\n")
  endif()
  add_library(testpch OBJECT ${src})
  vt_test_flags(testpch)
  target_precompile_headers(testpch PRIVATE ${VT_TEST_PCH_HEADERS})
endfunction()

# vt_test(name SOURCES ... LIBS ...): one QtTest executable under CTest, headless.
function(vt_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # testisolation: every test program runs in folders of its own (tests/support/isolation).
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} testisolation)
  vt_test_flags(${name})
  target_precompile_headers(${name} REUSE_FROM testpch)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;VANTOREL_BUILD_DIR=${CMAKE_BINARY_DIR};VANTOREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# vt_test_folder(LIBS ...): every tst_*.cpp in the calling folder becomes a test; a file
# <name>.cmake beside it may add what a special test needs (helper programs, more libraries).
function(vt_test_folder prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  if(NOT tests)
    return()
  endif()
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    vt_test(${prefix}_${base} SOURCES ${t} LIBS ${ARG_LIBS})
  endforeach()
  file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(e ${extras})
    include(${e})
  endforeach()
endfunction()
