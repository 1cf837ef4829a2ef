# The PDF writer benchmark: 1,000 A4 pages, each a stroked rectangle and 60 lines of CourierNew
# 10 pt text, uncompressed.
add_executable(pdf_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_bench.cpp)
target_link_libraries(pdf_bench PRIVATE movara_pdf)
