#!/usr/bin/env python3
"""Writes the simulator's solar charger profile with three trackers and 31
days of daily history (tests/sim/registers-solar-charger.json). The days
carry the cases the CSV export has to get right: a yield of 2.5 kWh, PV
voltages of 98.76 V and 100 V, a missing consumption, a missing time in
float, errors from another error database and a largest yield mid-month.

Run from the repository root after changing it; the output is kept in git:
    python3 scripts/solarcharger-sim-profile.py
"""
import struct

from simprofile import NA16, NA32, profile, reg, write_profile

DAYS = 31


def day_values(d):
    v = {
        "yield": 120 + (d * 37) % 300,       # 0.01 kWh
        "consumption": 10 + (d * 13) % 90,   # 0.01 kWh
        "max_bat": 1440 + d,                 # 0.01 V
        "min_bat": 1210 + d,
        "db": 0,
        "errors": [0, 0, 0, 0],
        "bulk": 60 + d, "absorption": 120 + 2 * d, "float": 200 + 3 * d,
        "max_power": 150 + 7 * d,            # W
        "max_current": 900 + d,              # 0.01 A
        "max_pv": 7000 + 11 * d,             # 0.01 V
    }
    if d == 0:
        v["yield"] = 250
        v["max_pv"] = 9876
    if d == 3:
        v["max_pv"] = 10000
    if d == 4:
        v["float"] = NA16
    if d == 5:
        v["consumption"] = NA32
    if d == 6:
        v["db"] = 1
        v["errors"] = [2, 2, 2, 2]
    if d == 7:
        v["errors"] = [2, 17, 0, 0]
    if d == 12:
        v["yield"] = 543
    return v


def day_record(d):
    v = day_values(d)
    return (struct.pack("<BIIHHB4B", 0, v["yield"], v["consumption"], v["max_bat"], v["min_bat"],
                        v["db"], *v["errors"])
            + struct.pack("<HHHIHHH", v["bulk"], v["absorption"], v["float"], v["max_power"],
                          v["max_current"], v["max_pv"], 400 - d))


def tracker_record(d):
    energies = [(day_values(d)["yield"] * share) // 100 for share in (50, 30, 20)] + [NA16]
    powers = [60 + d, 40 + d, 20 + d, NA16]
    volts = [6500 + d, 6400 + d, 6300 + d, NA16]
    return struct.pack("<BH4H4H4H", 0, 400 - d, *energies, *powers, *volts)


# Capability flags: load output, automatic equalisation, solar timer, user
# load switch levels, alternative TX and RX port functions.
CAPABILITIES = 0x0001 | 0x0040 | 0x0200 | 0x0400 | 0x0800 | 0x40000


def history_total():
    # Errors of the current database, user and system yield (0.01 kWh),
    # highest PV and battery voltage, the day count less one, lowest voltage.
    return struct.pack("<BB4BIIHHBH", 1, 0, 0, 0, 0, 0, 12345, 456789, 10000, 1460, DAYS - 1, 1210)


def main():
    registers = [
        reg("KX_REG_DC_CHANNEL1_VOLTAGE", 13.2, access="ro"),
        reg("KX_REG_DC_CHANNEL1_CURRENT", 4.5, access="ro"),
        reg("KX_REG_DC_INPUT_VOLTAGE", 65.3, access="ro"),
        reg("KX_REG_DC_INPUT_POWER", 310, access="ro"),
        reg("KX_REG_DC_OUTPUT_STATUS", 1),
        reg("KX_REG_DC_OUTPUT_CURRENT", 0.3, access="ro"),
        reg("KX_REG_DC_OUTPUT_VOLTAGE", 13.1, access="ro"),
        reg("KX_REG_DEVICE_STATE", 3),
        reg("KX_REG_DEVICE_OFF_REASON_2", 0),
        reg("KX_REG_CHR_ERROR_CODE", 0),
        reg("KX_REG_DEVICE_MODE", 1, min=0, max=4),
        reg("KX_REG_REMOTE_CONTROL_USED", 0),
        reg("KX_REG_RELAY_STATE", 0),
        reg("KX_REG_NR_OF_TRACKERS", 3),
        reg("KX_REG_CHR_YIELD_TOTAL", 123.45),
        reg("KX_REG_HISTORY_TOTAL", bytes=history_total().hex()),
        reg("KX_REG_PV_MAX_VOLTAGE", 100),
        reg("KX_REG_CHR_MIN_CHARGE_VOLTAGE", 8),
        reg("KX_REG_CHR_MAX_CHARGE_VOLTAGE", 17),
        reg("KX_REG_CHR_MAX_CURRENT", 30),
        reg("KX_REG_CHR_VOLTAGE_RANGE_MIN", 8),
        reg("KX_REG_CHR_VOLTAGE_RANGE_MAX", 17),
        reg("KX_REG_RESET_PV_SHORT", 0),
        reg("KX_REG_CAP_HAS_LOAD_CURRENT", 1),
        reg("KX_REG_CAP_HAS_ALARM_RELAY", 1),
        reg("KX_REG_CAP_HAS_VIRTUAL_LOAD_OUTPUT", 0),
        reg("KX_REG_CAP_HAS_MANUAL_EQUALISE", 1),
        reg("KX_REG_CAP_HAS_LOAD_AES_MODE", 1),
        # Trackers 1 to 3 shown, tracker 4 hidden.
        reg("KX_REG_PV_ENABLED", bytes="95"),
        # Settings.
        reg("KX_REG_BMS_PRESENT", 0),
        reg("KX_REG_BAT_VOLTAGE", 12, min=0, max=48),
        reg("KX_REG_BAT_VOLTAGE_SETTING_MODE", 0),
        reg("KX_REG_BAT_TYPE", 255),
        reg("KX_REG_BAT_STARTUP_MIN_VOLTAGE", 10),
        reg("KX_REG_CHARGE_CURRENT_LIMIT", 30, min=0, max=30),
        reg("KX_REG_ABSORPTION_VOLTAGE", 14.4, min=8, max=17),
        reg("KX_REG_FLOAT_VOLTAGE", 13.8, min=8, max=17),
        reg("KX_REG_EQUALIZE_VOLTAGE", 16.2, min=8, max=17),
        reg("KX_REG_EQUALIZE_VOLTAGE_MAXIMUM", 17),
        reg("KX_REG_ABSORPTION_TIME_LIMIT", 6),
        reg("KX_REG_AUTO_EQUALIZE", 0),
        reg("KX_REG_TEMPERATURE_COMPENSATION", -16.2),
        reg("KX_REG_LOW_BAT_TEMP_CURRENT", 0),
        reg("KX_REG_LOW_BAT_TEMP_LEVEL", 5),
        reg("KX_REG_REBULK_VOLTAGE", 13.2),
        reg("KX_REG_REBULK_VOLTAGE_OFFSET", 0.1),
        reg("KX_REG_EQUALISATION_DURATION", 1),
        reg("KX_REG_EQUALISATION_CURRENT_PERCENTAGE", 8),
        reg("KX_REG_EQUALISATION_CURRENT_PERCENTAGE_MAXIMUM", 100),
        reg("KX_REG_EQUALISATION_AUTO_STOP", 0),
        reg("KX_REG_ADAPTIVE_MODE", 1),
        reg("KX_REG_TAIL_CURRENT", 2),
        reg("KX_REG_MAX_VOLTAGE_LOSS_COMPENSATION", 0.1),
        reg("KX_REG_REMOTE_MODE", 0),
        reg("KX_REG_BAT_CHEMISTRY", 0),
        reg("KX_REG_PV_PARTIAL_SHADING_DETECTION", 0),
        reg("KX_REG_DC_OUTPUT_CONTROL", 4, min=0, max=255),
        reg("KX_REG_LOAD_USER_LOW_VOLTAGE", 11.5),
        reg("KX_REG_LOAD_USER_HIGH_VOLTAGE", 13.1),
        reg("KX_REG_LOAD_AES_TIMER", 30),
        reg("KX_REG_TX_PORT_FUNCTION", 0),
        reg("KX_REG_RX_PORT_FUNCTION", 0),
        reg("KX_REG_RELAY_CHARGER_MODE", 1),
        reg("KX_REG_RELAY_CHARGER_CONTROL", 0),
        reg("KX_REG_RELAY_MINIMUM_CLOSED_TIME", 0),
        reg("KX_REG_RELAY_LOW_VOLTAGE", 11),
        reg("KX_REG_RELAY_LOW_VOLTAGE_CLEAR", 11.5),
        reg("KX_REG_RELAY_HIGH_VOLTAGE", 15),
        reg("KX_REG_RELAY_HIGH_VOLTAGE_CLEAR", 14.5),
        reg("KX_REG_PANEL_HIGH_VOLTAGE", 90),
        reg("KX_REG_PANEL_HIGH_VOLTAGE_CLEAR", 85),
        reg("KX_REG_STREETLIGHT_NIGHT_DETECTION_VOLTAGE", 6),
        reg("KX_REG_STREETLIGHT_NIGHT_DETECTION_DELAY", 10),
        reg("KX_REG_STREETLIGHT_DAY_DETECTION_VOLTAGE", 7),
        reg("KX_REG_STREETLIGHT_DAY_DETECTION_DELAY", 10),
        reg("KX_REG_STREETLIGHT_DIM_SPEED", 0),
        reg("KX_REG_STREETLIGHT_MID_POINT_SHIFT", 0),
        reg("KX_REG_STREETLIGHT_RTC_TIME", 0),
        reg("KX_REG_DISPLAY_BACKLIGHT_MODE", 0),
        reg("KX_REG_DISPLAY_TEMP_UNIT", 0),
        reg("KX_REG_LINK_COMMAND", 0),
        reg("KX_REG_HISTORY_CLEAR", 0),
        reg("KX_REG_RESTORE_DEFAULT", 0),
        reg("KX_REG_DESCRIPTION1", ""),
        reg("KX_REG_DESCRIPTION2", "BLE HQ2231K7QXM"),
        reg("KX_REG_HAS_TRENDS_SUPPORT", 1, access="ro"),
        reg("KX_REG_BAT_TEMPERATURE", bytes="0000", flags="0x01"),
    ]
    for e in range(6):
        registers += [reg("KX_REG_STREETLIGHT_EVENT%d_ANCHOR" % e, 0),
                      reg("KX_REG_STREETLIGHT_EVENT%d_OFFSET" % e, 0),
                      reg("KX_REG_STREETLIGHT_EVENT%d_DIM" % e, 0)]
    for t, (v, p) in enumerate([(65.3, 150), (64.8, 100), (60.1, 60)]):
        registers += [reg("KX_REG_PV_TRACKER_%d_VOLTAGE" % t, v), reg("KX_REG_PV_TRACKER_%d_POWER" % t, p)]
    # Today and yesterday also come from the charger's own day registers.
    for d, (yname, pname) in enumerate([("KX_REG_CHR_TODAY_YIELD", "KX_REG_CHR_MAX_POWER_TODAY"),
                                        ("KX_REG_CHR_YIELD_YESTERDAY", "KX_REG_CHR_MAX_POWER_YESTERDAY")]):
        registers += [reg(yname, day_values(d)["yield"] / 100), reg(pname, day_values(d)["max_power"])]
    for d in range(DAYS):
        registers.append(reg("KX_REG_HISTORY_DAILY_RECORD_%d" % d, bytes=day_record(d).hex()))
        registers.append(reg("KX_REG_HISTORY_DAILY_PV_RECORD_%d" % d, bytes=tracker_record(d).hex()))
    text = [
        {"label": "V", "value": "13200"}, {"label": "I", "value": "4500"},
        {"label": "VPV", "value": "65300"}, {"label": "PPV", "value": "310"},
        {"label": "CS", "value": "3"}, {"label": "MPPT", "value": "2"},
        {"label": "OR", "value": "0x00000000"}, {"label": "ERR", "value": "0"},
        {"label": "LOAD", "value": "ON"}, {"label": "IL", "value": "300"},
        {"label": "H19", "value": "12345"},
    ]
    write_profile("registers-solar-charger.json",
                  profile("Solar charger, 30 A, three trackers, load output, relay, 31 days of history",
                          "0xA053", "ZV2231K7QXM", registers, firmware="0x000163",
                          capabilities=CAPABILITIES, text_identity=True, text=text))


main()
