# The codecs benchmark: our deflate and inflate on a 20 MB mixed corpus beside zlib, which
# python3 measures in the same run (zlib is never linked into our programs). It links the
# codecs alone.
add_executable(codecs_bench ${CMAKE_CURRENT_LIST_DIR}/codecs_bench.cpp)
target_link_libraries(codecs_bench PRIVATE movara_pdf_codecs)
target_compile_definitions(codecs_bench PRIVATE MOVARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
