# kavrelon_add_test(name SOURCES a.cpp ... LIBS lib ... [QT])
# One executable per area. GoogleTest executables are discovered case by case;
# Qt Test executables (QT) run offscreen as a single CTest entry.
function(kavrelon_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    # The Qt Test programs of one folder share one precompiled header of
    # QtTest and the widgets, parsed once instead of once a program; made
    # with the folder's second program. Only within a folder: QtTest's
    # macros carry the folder's name.
    get_property(first DIRECTORY PROPERTY KAVRELON_FIRST_QT_TEST)
    if(KAVRELON_PCH AND NOT first)
      set_property(DIRECTORY PROPERTY KAVRELON_FIRST_QT_TEST ${name})
    elseif(KAVRELON_PCH)
      string(MAKE_C_IDENTIFIER "kavrelon_qt_test_pch_${CMAKE_CURRENT_SOURCE_DIR}" pch)
      if(NOT TARGET ${pch})
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${pch}.cpp "")
        add_library(${pch} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${pch}.cpp)
        set_target_properties(${pch} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${pch} PRIVATE kavrelon_gui Qt6::Test)
        target_precompile_headers(${pch} PRIVATE
          <QtTest> <QApplication> <QWidget> <QMainWindow> <QLabel> <QLineEdit> <QPushButton>
          <QRadioButton> <QGroupBox> <QMenu> <QPainter> <QImage>
          <memory> <string> <vector> <functional>)
        target_precompile_headers(${first} REUSE_FROM ${pch})
      endif()
      target_precompile_headers(${name} REUSE_FROM ${pch})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
      TIMEOUT 300)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
  endif()
endfunction()
