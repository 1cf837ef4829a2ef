# The invoice reading benchmark: invoices of 1, 5 and 20 MB of detail lines read as the
# import window reads them, and a 64 MB file of small elements refused at the element limit.
add_executable(einvoice_bench ${CMAKE_CURRENT_LIST_DIR}/einvoice_bench.cpp)
target_link_libraries(einvoice_bench PRIVATE movara_einvoice)
