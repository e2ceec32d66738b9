# brevoro_gtest(NAME <target> SOURCES <files...> LIBS <targets...>)
#   A GoogleTest executable whose cases ctest discovers one by one.
# brevoro_qtest(NAME <target> SOURCES <files...> LIBS <targets...>)
#   A QtTest executable run as one ctest test under the offscreen platform.

# Tests run with a home folder of their build tree: the per-user files they write (grid layouts, settings)
# never meet those of another checkout's tests running at the same time, nor the user's own.
set(BREVORO_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${BREVORO_TEST_HOME})

#   LABELS: ctest labels of its cases (the data layer's tests carry "sqlite", the engine they run on).
function(brevoro_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_compile_definitions(${T_NAME} PRIVATE
    BREVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BREVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels "")
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${T_NAME}." NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "HOME=set:${BREVORO_TEST_HOME}"
               ${labels})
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
#   ON_SERVER: the folder's tests also run against a database on the test server (see below); a
#   SERVER_FILTER narrows its GoogleTest cases there.
function(brevoro_test_folder)
  cmake_parse_arguments(T "ON_SERVER" "PREFIX;SERVER_FILTER" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_support.h)
  if(gtests)
    brevoro_gtest(NAME ${T_PREFIX}_tests SOURCES ${gtests} ${support} LIBS ${T_LIBS} LABELS ${T_LABELS})
    if(T_ON_SERVER)
      brevoro_gtest_on_server(TARGET ${T_PREFIX}_tests FILTER "${T_SERVER_FILTER}")
    endif()
  endif()
  file(GLOB_RECURSE qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${qtests})
    get_filename_component(stem ${src} NAME_WE)
    brevoro_qtest(NAME ${T_PREFIX}_${stem} SOURCES ${src} ${support} LIBS ${T_LIBS})
    if(T_LABELS)
      set_property(TEST ${T_PREFIX}_${stem} APPEND PROPERTY LABELS ${T_LABELS})
    endif()
    if(stem MATCHES "^tst_userpath_")
      set_property(TEST ${T_PREFIX}_${stem} APPEND PROPERTY LABELS userpath)
    endif()
    if(T_ON_SERVER)
      brevoro_qtest_on_server(TARGET ${T_PREFIX}_${stem})
    endif()
  endforeach()
endfunction()

# The throwaway PostgreSQL server of the tests labelled "postgres": scripts/pg-test-server makes a cluster
# in the build tree, listening on a Unix socket only, at the start of a ctest run that needs it and stops
# it at the end (ctest fixture "pg_server"). BREVORO_TEST_SERVER names its maintenance database; every
# FixtureDb of such a test is a database of its own there (tests/support/FixtureDb.h).
file(GLOB _brevoro_pg_bins /usr/lib/postgresql/*/bin/initdb)
find_program(BREVORO_INITDB NAMES initdb HINTS ${_brevoro_pg_bins})
if(_brevoro_pg_bins OR BREVORO_INITDB)
  set(BREVORO_PG_TESTS ON)
  set(BREVORO_PG_DIR ${PROJECT_BINARY_DIR}/pg-test)
  # The script decides where the socket lies: a change to it names the server anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/scripts/pg-test-server)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server uri ${BREVORO_PG_DIR}
                  OUTPUT_VARIABLE BREVORO_TEST_SERVER_URI OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_test(NAME pg_server_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server start ${BREVORO_PG_DIR})
  add_test(NAME pg_server_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-server stop ${BREVORO_PG_DIR})
  set_tests_properties(pg_server_start PROPERTIES FIXTURES_SETUP pg_server LABELS postgres)
  set_tests_properties(pg_server_stop PROPERTIES FIXTURES_CLEANUP pg_server LABELS postgres)
else()
  set(BREVORO_PG_TESTS OFF)
  message(STATUS "PostgreSQL's server programs are missing: the tests on a server are left out "
                 "(scripts/bootstrap installs them)")
endif()

# brevoro_gtest_on_server(TARGET <gtest executable> [FILTER <gtest filter>])
#   Runs the executable's cases (those the filter selects) a second time against a database on the test
#   server, named <target>.pg.<case> and labelled "postgres".
function(brevoro_gtest_on_server)
  cmake_parse_arguments(T "" "TARGET;FILTER" "" ${ARGN})
  if(NOT BREVORO_PG_TESTS)
    return()
  endif()
  if(NOT T_FILTER)
    set(T_FILTER "*")
  endif()
  # The discovery script splits a property's list value into separate arguments, so a list given to
  # PROPERTIES reaches ctest broken; the server cases get their environment from a script of their own
  # that ctest reads after the discovered list.
  gtest_discover_tests(${T_TARGET} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${T_TARGET}.pg." NO_PRETTY_VALUES
    TEST_FILTER "${T_FILTER}" TEST_LIST ${T_TARGET}_SERVER_CASES
    PROPERTIES FIXTURES_REQUIRED pg_server LABELS postgres)
  set(environment "${CMAKE_CURRENT_BINARY_DIR}/${T_TARGET}_server_environment.cmake")
  file(WRITE ${environment}
    "foreach(case IN LISTS ${T_TARGET}_SERVER_CASES)\n"
    "  set_tests_properties(\"\${case}\" PROPERTIES\n"
    "    ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;BREVORO_TEST_SERVER=${BREVORO_TEST_SERVER_URI}]==]\n"
    "    ENVIRONMENT_MODIFICATION [==[HOME=set:${BREVORO_TEST_HOME}]==])\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment})
endfunction()

# brevoro_qtest_on_server(TARGET <QtTest executable>)
#   Runs the executable a second time against databases on the test server, as the ctest test
#   <target>.pg labelled "postgres" (and "userpath" where the first run is). A test function that needs a
#   database file as such skips itself there (tests/support/FixtureDb.h: onTestServer()).
function(brevoro_qtest_on_server)
  cmake_parse_arguments(T "" "TARGET" "" ${ARGN})
  if(NOT BREVORO_PG_TESTS)
    return()
  endif()
  add_test(NAME ${T_TARGET}.pg COMMAND ${T_TARGET})
  set(labels postgres)
  if(T_TARGET MATCHES "_tst_userpath_")
    list(APPEND labels userpath)
  endif()
  # A home of its own: the copy on the file runs at the same time under the same program name, and the
  # two would write one grid layout file.
  set(server_home ${BREVORO_TEST_HOME}/server)
  file(MAKE_DIRECTORY ${server_home})
  set_tests_properties(${T_TARGET}.pg PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BREVORO_TEST_SERVER=${BREVORO_TEST_SERVER_URI}"
    ENVIRONMENT_MODIFICATION "HOME=set:${server_home}"
    FIXTURES_REQUIRED pg_server LABELS "${labels}")
endfunction()
