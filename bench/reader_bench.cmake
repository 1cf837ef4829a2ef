# The reader benchmark: PDF files read from memory, objects, streams and page tree, many times
# over. It links the reader (and so the codecs) alone.
add_executable(reader_bench ${CMAKE_CURRENT_LIST_DIR}/reader_bench.cpp)
target_link_libraries(reader_bench PRIVATE movara_pdf_reader)
target_compile_definitions(reader_bench PRIVATE MOVARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
