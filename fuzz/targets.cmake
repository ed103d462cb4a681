# One line per fuzz target and the libraries it parses with.
tc_add_fuzzer(fuzz_item_path LIBS kx_qitems)
tc_add_fuzzer(fuzz_log_format LIBS kx_log)
tc_add_fuzzer(fuzz_frame_handler LIBS kx_transport)
tc_add_fuzzer(fuzz_serial_setrequest LIBS kx_transport)
