# One line per fuzz target: the longest input it is given (a little past
# what a real input of its kind needs: longer inputs only slow each run) and
# the libraries it parses with.
tc_add_fuzzer(fuzz_item_path MAX_LEN 512 LIBS kx_qitems)
tc_add_fuzzer(fuzz_log_format MAX_LEN 256 LIBS kx_log)
tc_add_fuzzer(fuzz_frame_handler MAX_LEN 1024 LIBS kx_transport)
tc_add_fuzzer(fuzz_serial_setrequest MAX_LEN 256 LIBS kx_transport)
tc_add_fuzzer(fuzz_connman_codec MAX_LEN 512 LIBS kx_reghelpers)
tc_add_fuzzer(fuzz_cbor_read MAX_LEN 1024 LIBS kx_regsupport)
tc_add_fuzzer(fuzz_kxreg_decoders MAX_LEN 256 LIBS kx_regtranslate)
tc_add_fuzzer(fuzz_kxreg_dictionary MAX_LEN 8192 LIBS kx_regtranslate)
tc_add_fuzzer(fuzz_kx_stream MAX_LEN 256 LIBS kx_regsupport)
tc_add_fuzzer(fuzz_settings_file MAX_LEN 8192 LIBS kx_settings)
tc_add_fuzzer(fuzz_settings_values MAX_LEN 4096 LIBS kx_settings)
tc_add_fuzzer(fuzz_trends_json MAX_LEN 4096 LIBS kx_trends kx_settings kx_qitems)
tc_add_fuzzer(fuzz_dup_reader MAX_LEN 8192 LIBS kx_dupfile)
tc_add_fuzzer(fuzz_settings_description MAX_LEN 8192 LIBS kx_dupfile)
tc_add_fuzzer(fuzz_hexmsg MAX_LEN 256 LIBS kx_hexengine)
tc_add_fuzzer(fuzz_mdns_message MAX_LEN 1500 LIBS kx_mdns)
tc_add_fuzzer(fuzz_modbus_response MAX_LEN 260 LIBS kx_network)
tc_add_fuzzer(fuzz_ssdp_datagram MAX_LEN 1500 LIBS kx_network)
tc_add_fuzzer(fuzz_upnp_description MAX_LEN 4096 LIBS kx_gatewaystack)
tc_add_fuzzer(fuzz_rpc_reply MAX_LEN 1024 LIBS kx_mqttrpc)
tc_add_fuzzer(fuzz_account_blob MAX_LEN 256 LIBS kx_portal)
tc_add_fuzzer(fuzz_installations_reply MAX_LEN 4096 LIBS kx_portal)
tc_add_fuzzer(fuzz_qr_payload MAX_LEN 512 LIBS kx_qrpayload)
tc_add_fuzzer(fuzz_xup_file MAX_LEN 8192 LIBS kx_firmware)
tc_add_fuzzer(fuzz_bup_file MAX_LEN 8192 LIBS kx_firmware)
tc_add_fuzzer(fuzz_vff_file MAX_LEN 4096 LIBS kxbus_updater_objects)
tc_add_fuzzer(fuzz_jd2_frames MAX_LEN 1024 LIBS kxbus_updater_objects)
tc_add_fuzzer(fuzz_jd3_bootloader MAX_LEN 1024 LIBS kxbus_updater_objects)
tc_add_fuzzer(fuzz_unit_bootloader MAX_LEN 1024 LIBS kxbus_updater_objects)
tc_add_fuzzer(fuzz_vup_header MAX_LEN 1024 LIBS kx_firmware)
tc_add_fuzzer(fuzz_raruz_peer MAX_LEN 256 LIBS kx_blesim)
tc_add_fuzzer(fuzz_smart_devicelist MAX_LEN 256 LIBS kx_blesim)
tc_add_fuzzer(fuzz_device_info MAX_LEN 256 LIBS kx_blesim)
tc_add_fuzzer(fuzz_advertisement_record MAX_LEN 256 LIBS kx_ble)
tc_add_fuzzer(fuzz_pin_decrypt MAX_LEN 256 LIBS kx_security)
tc_add_fuzzer(fuzz_portal_pins MAX_LEN 1024 LIBS kx_security)
tc_add_fuzzer(fuzz_gateway_topics MAX_LEN 512 LIBS kx_gatewaymirror)
tc_add_fuzzer(fuzz_gateway_replies MAX_LEN 1024 LIBS kx_gatewaycommands)

tc_add_fuzzer(fuzz_mqtt_packet MAX_LEN 1024 LIBS kx_consolebroker)
tc_add_fuzzer(fuzz_broker_streams MAX_LEN 2048 LIBS kx_consolebroker)
tc_add_fuzzer(fuzz_console_request MAX_LEN 1024 LIBS kx_console)
tc_add_fuzzer(fuzz_console_digest MAX_LEN 512 LIBS kx_console)

# The gateway log converter; the whole-conversion target reads its workbooks
# back with the archive library the converter writes them with (its package,
# found for the converter, makes that target global).
find_package(Qt6 6.4 REQUIRED COMPONENTS Sql)
tc_add_fuzzer(fuzz_log_field MAX_LEN 128 LIBS kx_tools)
tc_add_fuzzer(fuzz_log_datatext MAX_LEN 1024 LIBS kx_tools)
tc_add_fuzzer(fuzz_log_conversion MAX_LEN 2048 LIBS kx_tools Qt6::Sql QuaZip::QuaZip)
tc_add_fuzzer(fuzz_xlsx_column_name MAX_LEN 4 LIBS kx_tools)

# Product label codes read by the batch page's scan view.
tc_add_fuzzer(fuzz_product_label MAX_LEN 640 LIBS kx_labelcode)

# Links from outside: the command line, the hand-off socket, opened pages
# (a little past the longest link read, so the refusal of longer ones is reached).
tc_add_fuzzer(fuzz_url_link MAX_LEN 8300 LIBS kx_link)

# Charging-station firmware file names (their version and product id).
tc_add_fuzzer(fuzz_evcs_file_name MAX_LEN 512 LIBS kx_firmware)

# The portal's firmware list and release notes, and each entry of the list.
tc_add_fuzzer(fuzz_firmware_list MAX_LEN 4096 LIBS kx_firmware)

# What the charging-station updater reads from a station: its status
# registers' addresses and its web server's probe answers.
tc_add_fuzzer(fuzz_station_replies MAX_LEN 1024 LIBS kx_firmware)

# The byte counts of the program's own installer download.
tc_add_fuzzer(fuzz_self_update MAX_LEN 256 LIBS kx_appnet)

# The portal's sign-in replies and its yearly summary.
tc_add_fuzzer(fuzz_portal_replies MAX_LEN 1024 LIBS kx_portal)

# What the log-in to a gateway's web server reads itself: the kept cookie,
# the log-in page's address and the cookies of the log-in's answer.
tc_add_fuzzer(fuzz_gateway_login MAX_LEN 1024 LIBS kx_websession)

# A boot-loader peer's control notifications to both generations of the
# Bluetooth image transfer.
tc_add_fuzzer(fuzz_dfu_notifications MAX_LEN 512 LIBS kx_blesim)

# A device's trend push replies, sample bytes and time references.
tc_add_fuzzer(fuzz_trends_decoder MAX_LEN 2048 LIBS kx_trends)
