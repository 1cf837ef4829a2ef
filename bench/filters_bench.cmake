# The filters benchmark: our deflate and inflate on a 20 MB mixed corpus beside zlib, which
# python3 measures in the same run (zlib is never linked into our programs).
add_executable(filters_bench ${CMAKE_CURRENT_LIST_DIR}/filters_bench.cpp)
target_link_libraries(filters_bench PRIVATE movara_pdf_filters movara_pdf_document)
target_compile_definitions(filters_bench PRIVATE MOVARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
