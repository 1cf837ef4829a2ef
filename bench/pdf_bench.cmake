# The PDF writer benchmark: 1,000 A4 pages, each a stroked rectangle and 60 lines of CourierNew
# 10 pt text, uncompressed. A peer writer is measured beside it when its library is installed.
add_executable(pdf_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_bench.cpp)
target_link_libraries(pdf_bench PRIVATE movara_pdf_document)
find_library(PDF_BENCH_PEER_LIBRARY NAMES hpdf)
find_path(PDF_BENCH_PEER_INCLUDE NAMES hpdf.h)
if(PDF_BENCH_PEER_LIBRARY AND PDF_BENCH_PEER_INCLUDE)
  target_sources(pdf_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pdf_bench_peer.cpp)
  target_include_directories(pdf_bench PRIVATE ${PDF_BENCH_PEER_INCLUDE})
  target_link_libraries(pdf_bench PRIVATE ${PDF_BENCH_PEER_LIBRARY})
  target_compile_definitions(pdf_bench PRIVATE PDF_BENCH_HAVE_PEER=1)
endif()
