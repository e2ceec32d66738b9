# brevoro_gtest(NAME <target> SOURCES <files...> LIBS <targets...>)
#   A GoogleTest executable whose cases ctest discovers one by one.
# brevoro_qtest(NAME <target> SOURCES <files...> LIBS <targets...>)
#   A QtTest executable run as one ctest test under the offscreen platform.
function(brevoro_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_compile_definitions(${T_NAME} PRIVATE
    BREVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BREVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(brevoro_qtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_definitions(${T_NAME} PRIVATE
    BREVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BREVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
