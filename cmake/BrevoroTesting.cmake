# brevoro_gtest(NAME <target> SOURCES <files...> LIBS <targets...>)
#   A GoogleTest executable whose cases ctest discovers one by one.
# brevoro_qtest(NAME <target> SOURCES <files...> LIBS <targets...>)
#   A QtTest executable run as one ctest test under the offscreen platform.

# Tests run with a home folder of their build tree: the per-user files they write (grid layouts, settings)
# never meet those of another checkout's tests running at the same time, nor the user's own.
set(BREVORO_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${BREVORO_TEST_HOME})

function(brevoro_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_compile_definitions(${T_NAME} PRIVATE
    BREVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BREVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${T_NAME}." NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "HOME=set:${BREVORO_TEST_HOME}")
endfunction()

function(brevoro_qtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_definitions(${T_NAME} PRIVATE
    BREVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BREVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       ENVIRONMENT_MODIFICATION "HOME=set:${BREVORO_TEST_HOME}")
endfunction()

# brevoro_test_folder(PREFIX <name> LIBS <targets...>)
#   Every *_test.cpp below the current folder forms one GoogleTest executable <name>_tests; every
#   tst_*.cpp is a QtTest executable of its own; tst_userpath_*.cpp, which drive windows only through a
#   user's input events, carry the ctest label "userpath". Helpers shared by a folder's tests live in
#   *_support.cpp.
function(brevoro_test_folder)
  cmake_parse_arguments(T "" "PREFIX" "LIBS" ${ARGN})
  file(GLOB_RECURSE gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_support.h)
  if(gtests)
    brevoro_gtest(NAME ${T_PREFIX}_tests SOURCES ${gtests} ${support} LIBS ${T_LIBS})
  endif()
  file(GLOB_RECURSE qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${qtests})
    get_filename_component(stem ${src} NAME_WE)
    brevoro_qtest(NAME ${T_PREFIX}_${stem} SOURCES ${src} ${support} LIBS ${T_LIBS})
    if(stem MATCHES "^tst_userpath_")
      set_property(TEST ${T_PREFIX}_${stem} APPEND PROPERTY LABELS userpath)
    endif()
  endforeach()
endfunction()
