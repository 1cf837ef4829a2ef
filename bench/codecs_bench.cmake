# The codecs benchmark: our deflate and inflate beside zlib, which only this benchmark links
# (as the yardstick; the program never links it). It links the codecs alone.
find_package(ZLIB REQUIRED)
add_executable(codecs_bench ${CMAKE_CURRENT_LIST_DIR}/codecs_bench.cpp)
target_link_libraries(codecs_bench PRIVATE movara_pdf_codecs ZLIB::ZLIB)
target_compile_definitions(codecs_bench PRIVATE MOVARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The heap counter of the tests' support folder.
target_include_directories(codecs_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
