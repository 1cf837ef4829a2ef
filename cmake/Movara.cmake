# movara_add_test(NAME name SOURCES ... LIBS ... [WINDOW])
# A test with WINDOW drives Qt widgets: it runs on the offscreen platform and carries the
# label "window" (ctest -L window runs only those, -LE window all others).
function(movara_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_WINDOW)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} movara_qt_gtest_main GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  # Shared fixtures are included from the tests' root, e.g. "recordfiles/temp_home.h".
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    MOVARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MOVARA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(T_WINDOW)
    set(labels window)
  else()
    set(labels core)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
