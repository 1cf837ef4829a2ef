# movara_add_test(NAME name SOURCES ... LIBS ... [WINDOW])
# A test with WINDOW drives Qt widgets: it runs on the offscreen platform and carries the
# label "window" (ctest -L window runs only those, -LE window all others). Every test links
# the test hooks (movara_testing).
function(movara_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_WINDOW)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} movara_testing movara_qt_gtest_main GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} movara_testing GTest::gtest GTest::gtest_main)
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

# movara_add_fuzz(NAME name_fuzz SOURCES ... [SRC ...] [LIBS ...])
# A libFuzzer target of a reader of outside data, built with clang under -DMOVARA_FUZZ=ON. Its name
# ends in _fuzz, so that scripts/fuzz-smoke.sh builds it and runs it for a smoke time, seeded from
# the folder corpus/<name> (or corpus/) beside the CMakeLists.txt that adds it. SRC names program
# sources by their path below src/ (e.g. einvoice/scanner.cpp): they are compiled into the target
# with the sanitizers, as SOURCES are.
function(movara_add_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;SRC;LIBS" ${ARGN})
  if(NOT F_NAME MATCHES "_fuzz$")
    message(FATAL_ERROR "fuzz target ${F_NAME}: the name must end in _fuzz")
  endif()
  list(TRANSFORM F_SRC PREPEND ${PROJECT_SOURCE_DIR}/src/)
  add_executable(${F_NAME} ${F_SOURCES} ${F_SRC})
  # Shared harness parts are included from the tests' root, as the tests' fixtures are.
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  if(F_LIBS)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  endif()
endfunction()
