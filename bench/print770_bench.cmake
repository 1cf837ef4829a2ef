# The 770 print benchmark: a set with 1,000 withholding payments printed over stand-in
# templates, beside the same run over blank pages.
add_executable(print770_bench ${CMAKE_CURRENT_LIST_DIR}/print770_bench.cpp)
target_link_libraries(print770_bench PRIVATE movara_print770)
