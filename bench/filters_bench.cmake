# The filters benchmark: our deflate and inflate beside zlib, which only this benchmark links
# (as the yardstick; the program never links it).
find_package(ZLIB REQUIRED)
add_executable(filters_bench ${CMAKE_CURRENT_LIST_DIR}/filters_bench.cpp)
target_link_libraries(filters_bench PRIVATE movara_pdf_filters movara_pdf_document ZLIB::ZLIB)
target_compile_definitions(filters_bench PRIVATE MOVARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
