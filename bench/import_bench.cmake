# The page-import benchmark: one template page imported on every page of a 1,000-page run,
# beside the same run without it.
add_executable(import_bench ${CMAKE_CURRENT_LIST_DIR}/import_bench.cpp)
target_link_libraries(import_bench PRIVATE movara_pdf)
