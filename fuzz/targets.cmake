# One line per fuzz target and the libraries it parses with.
tc_add_fuzzer(fuzz_item_path LIBS kx_qitems)
tc_add_fuzzer(fuzz_log_format LIBS kx_log)
