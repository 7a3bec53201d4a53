# Shared compile settings, the shared precompiled header and the test registration helper.

add_library(velunda_options INTERFACE)
target_compile_features(velunda_options INTERFACE cxx_std_20)
if(MSVC)
  # Sources are UTF-8 (Spanish texts in literals); Qt needs the real __cplusplus.
  target_compile_options(velunda_options INTERFACE /W4 /utf-8 /permissive- /Zc:__cplusplus)
  if(VELUNDA_WERROR)
    target_compile_options(velunda_options INTERFACE /WX)
  endif()
else()
  target_compile_options(velunda_options INTERFACE ${VELUNDA_WARNINGS})
  if(VELUNDA_WERROR)
    target_compile_options(velunda_options INTERFACE -Werror)
  endif()
endif()
target_compile_definitions(velunda_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH QT_NO_KEYWORDS)
target_include_directories(velunda_options INTERFACE ${PROJECT_SOURCE_DIR}/client)

# One precompiled header for the client libraries and test programs that use Qt Widgets: the
# standard headers, the Qt headers most windows use, and GoogleTest. Targets reuse this one
# (REUSE_FROM), so it is compiled once. A user of it gets the same include folders and Qt
# module macros as the header was compiled with (velunda_pch_usage). The windowless layers
# (row set, row loader, back end) and the service's tests do without it, so that they link
# no windows.
if(VELUNDA_PCH)
  add_library(velunda_pch_usage INTERFACE)
  target_link_libraries(velunda_pch_usage INTERFACE Qt6::Widgets)
  set(_gtest_header)
  if(TARGET GTest::gtest)
    target_link_libraries(velunda_pch_usage INTERFACE GTest::gtest)
    set(_gtest_header <gtest/gtest.h>)
  endif()
  add_library(velunda_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(velunda_pch PUBLIC velunda_options velunda_pch_usage)
  target_precompile_headers(velunda_pch PRIVATE
    <algorithm> <cstdint> <cstring> <functional> <limits> <memory> <optional> <stdexcept>
    <string> <string_view> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QLocale> <QObject> <QString>
    <QStringList> <QTimer>
    <QApplication> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QToolButton> <QVBoxLayout> <QWidget>
    ${_gtest_header})
endif()

function(velunda_use_pch TARGET)
  if(VELUNDA_PCH)
    target_link_libraries(${TARGET} PRIVATE velunda_pch_usage)
    target_precompile_headers(${TARGET} REUSE_FROM velunda_pch)
  endif()
endfunction()

# Qt's code generators only where there is something to generate: moc for a folder with a
# Q_OBJECT class, uic for .ui files, rcc for .qrc files. Generating needs only the target's
# own sources, so it does not wait for the libraries the target links.
function(velunda_qt_codegen TARGET)
  set(_moc OFF)
  set(_uic OFF)
  set(_rcc OFF)
  foreach(_file ${ARGN})
    if(_file MATCHES "\\.ui$")
      set(_uic ON)
    elseif(_file MATCHES "\\.qrc$")
      set(_rcc ON)
    elseif(NOT _moc AND _file MATCHES "\\.(h|cpp)$")
      if(NOT IS_ABSOLUTE ${_file})
        set(_file ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
      endif()
      file(STRINGS ${_file} _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(_hits)
        set(_moc ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${TARGET} PROPERTIES AUTOMOC ${_moc} AUTOUIC ${_uic} AUTORCC ${_rcc}
                        AUTOGEN_ORIGIN_DEPENDS OFF)
endfunction()

# A static library of the given sources: warnings, strictness macros, shared PCH, codegen.
# NO_PCH: a library that must not depend on Qt Widgets or GoogleTest.
function(velunda_library NAME)
  cmake_parse_arguments(ARG "NO_PCH" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${NAME} STATIC ${ARG_SOURCES})
  velunda_qt_codegen(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PUBLIC velunda_options ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(NOT ARG_NO_PCH)
    velunda_use_pch(${NAME})
  endif()
endfunction()

# A client folder becomes one static library of every source it holds.
function(velunda_client_library NAME)
  cmake_parse_arguments(ARG "NO_PCH" "" "LIBS;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(_excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM _all ${CMAKE_CURRENT_SOURCE_DIR}/${_excluded})
  endforeach()
  set(_no_pch)
  if(ARG_NO_PCH)
    set(_no_pch NO_PCH)
  endif()
  velunda_library(${NAME} ${_no_pch} SOURCES ${_all} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE})
endfunction()

# velunda_add_test(NAME SOURCES a.cpp ... LIBS x y LABEL unit|integration|gui|fuzz [ENV K=V ...]
#                  [NO_PCH])
function(velunda_add_test NAME)
  cmake_parse_arguments(ARG "NO_PCH" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${NAME} ${ARG_SOURCES})
  velunda_qt_codegen(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PRIVATE velunda_options ${ARG_LIBS})
  # The code under test keeps the build's optimisation; the test's own code, mostly
  # assertion macros, compiles a quarter faster at -O1.
  if(NOT MSVC)
    target_compile_options(${NAME} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  endif()
  if(NOT ARG_NO_PCH)
    velunda_use_pch(${NAME})
  endif()
  add_test(NAME ${NAME} COMMAND ${NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(_env QT_QPA_PLATFORM=offscreen VELUNDA_SOURCE_DIR=${PROJECT_SOURCE_DIR} ${ARG_ENV})
  if(TARGET velunda-server)
    list(APPEND _env VELUNDA_SERVER=$<TARGET_FILE:velunda-server>)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${NAME} PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${_env}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Fails the configure step when TARGET links, directly or through what it links, one of the
# given targets: the layers of the build stay those of the sources.
function(velunda_forbid_links TARGET)
  set(_seen)
  set(_queue ${TARGET})
  while(_queue)
    list(POP_FRONT _queue _current)
    if(_current IN_LIST _seen OR NOT TARGET ${_current})
      continue()
    endif()
    list(APPEND _seen ${_current})
    get_target_property(_type ${_current} TYPE)
    set(_links)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_current} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _links ${_direct})
      endif()
    endif()
    get_target_property(_interface ${_current} INTERFACE_LINK_LIBRARIES)
    if(_interface)
      list(APPEND _links ${_interface})
    endif()
    foreach(_link ${_links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
      if(_link IN_LIST ARGN)
        message(FATAL_ERROR "${TARGET} must not link ${_link} (reached through ${_current})")
      endif()
      list(APPEND _queue ${_link})
    endforeach()
  endwhile()
endfunction()
