# Shared compile settings and the test registration helper.

add_library(velunda_options INTERFACE)
target_compile_features(velunda_options INTERFACE cxx_std_20)
target_compile_options(velunda_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(VELUNDA_WERROR)
  target_compile_options(velunda_options INTERFACE -Werror)
endif()
target_compile_definitions(velunda_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH QT_NO_KEYWORDS)
target_include_directories(velunda_options INTERFACE ${PROJECT_SOURCE_DIR}/client)

# A client folder becomes one static library of every source it holds.
function(velunda_client_library NAME)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(NOT _sources)
    # headers only so far
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE velunda_options ${ARG_LIBS})
    return()
  endif()
  file(GLOB _all CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${NAME} STATIC ${_all})
  set_target_properties(${NAME} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_link_libraries(${NAME} PUBLIC velunda_options ${ARG_LIBS})
endfunction()

# velunda_add_test(NAME SOURCES a.cpp ... LIBS x y LABEL unit|integration|gui|fuzz [ENV K=V ...])
function(velunda_add_test NAME)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${NAME} ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_link_libraries(${NAME} PRIVATE velunda_options ${ARG_LIBS})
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
