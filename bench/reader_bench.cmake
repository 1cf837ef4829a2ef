# The page-import benchmark: one template page imported on every page of a 1,000-page run,
# beside the same run without it.
add_executable(reader_bench ${CMAKE_CURRENT_LIST_DIR}/reader_bench.cpp)
target_link_libraries(reader_bench PRIVATE movara_pdf_document)
