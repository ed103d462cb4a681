#!/usr/bin/env python3
"""Writes the simulator's smart AC charger profiles: tests/sim/registers-smart-charger.json,
a 12 V model with remote sense, three outputs, an AC input current and three
charge cycles in its history, and tests/sim/registers-alvest-charger.json, the
same charger as a one-output Alvest model with its relay and its thresholds. The cycles carry the cases the CSV export has
to get right: a bulk time of 89 s and one of 90 s, a missing start voltage,
a termination code without a text and the power-supply battery type.

Run from the repository root after changing it; the output is kept in git:
    python3 scripts/smartcharger-sim-profile.py
"""
import struct

from simprofile import NA16, NA32, profile, reg, write_profile

CYCLES = 3


def cycle_record(start, times, charges, start_v, end_v, battery_type, termination, error):
    # Times in s, charges in 0.1 Ah, voltages in 0.01 V; the high nibble of
    # the termination byte is not part of the reason.
    return struct.pack("<B6I5IHHBBB", 0, start, *times, *charges, start_v, end_v, battery_type,
                       0xF0 | termination, error)


def cycles():
    return [
        # The active cycle.
        cycle_record(600, [300, 0, 0, 0, 0], [12, 0, 0, 0, 0], 1250, 1310, 0, 0x0F, 0xFF),
        cycle_record(86400, [89, 3600, 0, 7200, 0], [253, 40, 0, 5, 0], NA16, 1380, 2, 1, 0),
        cycle_record(172800, [90, 7200, 900, 3600, 36000], [400, 120, 30, 10, 2], 1210, 1370, 0xFE,
                     7, 2),
        cycle_record(259200, [600, 1800, 0, 0, 0], [100, 20, 0, 0, 0], 1240, 1360, 4, 2, 0xFF),
    ]


def cumulative():
    # Operation time (s), charged Ah (0.1 Ah), cycles started and completed,
    # power-ups, deep discharges.
    return struct.pack("<BIIIIII", 0, 360000, 12345, 5, 3, 7, 1)


def charger_registers():
    return [
        reg("KX_REG_DC_CHANNEL1_VOLTAGE", 13.2, access="ro"),
        reg("KX_REG_DC_CHANNEL1_CURRENT", 8.5, access="ro"),
        reg("KX_REG_DC_CHANNEL1_VOLTAGE_SENSE", 13.05, access="ro"),
        reg("KX_REG_DC_CHANNEL2_VOLTAGE", 13.1, access="ro"),
        reg("KX_REG_DC_CHANNEL2_CURRENT", 2.0, access="ro"),
        reg("KX_REG_DC_CHANNEL3_VOLTAGE", 13.0, access="ro"),
        reg("KX_REG_DC_CHANNEL3_CURRENT", 0.5, access="ro"),
        reg("KX_REG_AC_ACTIVE_INPUT_L1_CURRENT", 1.4, access="ro"),
        reg("KX_REG_DEVICE_STATE", 3),
        reg("KX_REG_DEVICE_OFF_REASON_2", 0),
        reg("KX_REG_CHR_ERROR_CODE", 0),
        reg("KX_REG_DEVICE_MODE", 1, min=0, max=4),
        reg("KX_REG_RELAY_STATE", 0),
        reg("KX_REG_NR_OF_OUTPUTS", 3, access="ro"),
        reg("KX_REG_LMW_LEDS", 0, access="ro"),
        reg("KX_REG_CHR_MIN_CHARGE_VOLTAGE", 8, access="ro"),
        reg("KX_REG_CHR_MAX_CHARGE_VOLTAGE", 17, access="ro"),
        reg("KX_REG_CHR_MAX_CURRENT", 15, access="ro"),
        reg("KX_REG_CHARGER_MIN_CURRENT", 1, access="ro"),
        reg("KX_REG_CHARGER_LOW_CURRENT", 7, access="ro"),
        reg("KX_REG_CHR_VOLTAGE_RANGE_MIN", 8, access="ro"),
        reg("KX_REG_CHR_VOLTAGE_RANGE_MAX", 17, access="ro"),
        reg("KX_REG_AC_IN_1_CURRENT_LIMIT_MIN", 1, access="ro"),
        reg("KX_REG_AC_IN_1_CURRENT_LIMIT_MAX", 16, access="ro"),
        reg("KX_REG_PSU_MODE_VOLTAGE_MIN", 10, access="ro"),
        reg("KX_REG_PSU_MODE_VOLTAGE_MAX", 15, access="ro"),
        # Capabilities.
        reg("KX_REG_CAP_HAS_LOW_CURRENT_MODE", 1, access="ro"),
        reg("KX_REG_CAP_HAS_NIGHT_MODE", 1, access="ro"),
        reg("KX_REG_CAP_HAS_BATTERY_TEST", 0, access="ro"),
        reg("KX_REG_CAP_HAS_HISTORY_SUPPORT", 1, access="ro"),
        reg("KX_REG_CAP_HAS_PSU_FUNCTION", 1, access="ro"),
        reg("KX_REG_CAP_NEEDS_BATTERY_TO_SHUT_DOWN", 0, access="ro"),
        reg("KX_REG_CAP_HAS_NO_DEVICE_OFF_MODE", 0, access="ro"),
        reg("KX_REG_CAP_HAS_REMOTE_SENSE_SUPPORT", 1, access="ro"),
        reg("KX_REG_CAP_HAS_AC_INPUT_CURRENT", 1, access="ro"),
        reg("KX_REG_CAP_HAS_ALARM_RELAY", 1, access="ro"),
        reg("KX_REG_CAP_HAS_MANUAL_EQUALISE", 1, access="ro"),
        # Charge algorithm.
        reg("KX_REG_BAT_TYPE", 0),
        reg("KX_REG_LMW_LOW_CURRENT_MODE", 0, min=0, max=2),
        reg("KX_REG_ABSORPTION_VOLTAGE", 14.4, min=8, max=17),
        reg("KX_REG_STORAGE_VOLTAGE", 13.2, min=8, max=17),
        reg("KX_REG_FLOAT_VOLTAGE", 13.8, min=8, max=17),
        reg("KX_REG_EQUALIZE_VOLTAGE", 16.2, min=8, max=17),
        reg("KX_REG_BULK_TIME_LIMIT", 24),
        reg("KX_REG_FLOAT_TIME_LIMIT", 0),
        reg("KX_REG_ABSORPTION_TIME_LIMIT", 8),
        reg("KX_REG_BMS_REPEATED_ABSORPTION_INTERVAL", 7),
        reg("KX_REG_BMS_REPEATED_ABSORPTION_DURATION", 1),
        reg("KX_REG_TEMPERATURE_COMPENSATION", -16.2),
        reg("KX_REG_REBULK_VOLTAGE", 13.1),
        reg("KX_REG_REBULK_VOLTAGE_OFFSET", 0.1),
        reg("KX_REG_REBULK_CURRENT", 1),
        reg("KX_REG_EQUALISATION_DURATION", 1),
        reg("KX_REG_EQUALISATION_CURRENT_PERCENTAGE", 8),
        reg("KX_REG_EQUALISATION_AUTO_STOP", 0),
        reg("KX_REG_MAX_VOLTAGE_LOSS_COMPENSATION", 0.1),
        reg("KX_REG_CHARGE_CURRENT_LIMIT", 15, min=0, max=15),
        reg("KX_REG_AUTO_EQUALIZE", 0),
        reg("KX_REG_ADAPTIVE_MODE", 1),
        reg("KX_REG_SAFE_MODE", 1),
        reg("KX_REG_TAIL_CURRENT", 1),
        reg("KX_REG_BAT_VOLTAGE", 12, min=0, max=48),
        reg("KX_REG_BAT_VOLTAGE_SETTING_MODE", 0),
        reg("KX_REG_LOW_BAT_TEMP_CURRENT", 0),
        reg("KX_REG_LOW_BAT_TEMP_LEVEL", 5),
        reg("KX_REG_REBULK_METHOD", 0),
        reg("KX_REG_PSU_MODE_VOLTAGE", 13.6, min=10, max=15),
        reg("KX_REG_LINK_COMMAND", 0),
        # Device settings.
        reg("KX_REG_CHARGER_FUNCTION", 0, min=0, max=1),
        reg("KX_REG_BMS_PRESENT", 0),
        reg("KX_REG_AC_IN_1_CURRENT_LIMIT_INTERNAL", 10),
        reg("KX_REG_BUTTON_LOCK", 0),
        # History.
        reg("KX_REG_HISTORY_CLEAR", 0),
        reg("KX_REG_HISTORY_CYCLES_AVAILABLE", CYCLES, access="ro"),
        reg("KX_REG_HISTORY_CYCLE_SEQUENCE", 17, access="ro"),
        reg("KX_REG_HISTORY_CUMULATIVE", bytes=cumulative().hex()),
    ] + [reg("KX_REG_HISTORY_CYCLE_%d" % n, bytes=record.hex()) for n, record in enumerate(cycles())]


def relay_registers():
    # Alarm mode with both voltage alarms and the high temperature alarm set.
    def kelvin(celsius):
        # The temperatures travel in 0.01 K.
        return struct.pack("<H", round((celsius + 273.15) * 100)).hex()

    return [
        reg("KX_REG_RELAY_MODE", 0),
        reg("KX_REG_RELAY_MINIMUM_CLOSED_TIME", 5),
        reg("KX_REG_RELAY_OFF_DELAY", 1),
        reg("KX_REG_RELAY_LOW_VOLTAGE", 11.55),
        reg("KX_REG_RELAY_LOW_VOLTAGE_CLEAR", 12.0),
        reg("KX_REG_RELAY_HIGH_VOLTAGE", 17.1),
        reg("KX_REG_RELAY_HIGH_VOLTAGE_CLEAR", 16.75),
        reg("KX_REG_RELAY_HIGH_BAT_TEMPERATURE", bytes=kelvin(60)),
        reg("KX_REG_RELAY_HIGH_BAT_TEMPERATURE_CLEAR", bytes=kelvin(58)),
    ]


def write(name, description, product_id, serial, registers):
    write_profile(name, profile(description, product_id, serial, registers, firmware="0x000330"))


def main():
    write("registers-smart-charger.json",
          "Smart AC charger, 12 V 15 A, three outputs, remote sense, three charge cycles", "0xA320",
          "ZV2250A320X", charger_registers())
    # One output; the family's fixed capabilities come from the page's items.
    alvest = [r for r in charger_registers()
              if not r["name"].startswith(("KX_REG_DC_CHANNEL2", "KX_REG_DC_CHANNEL3"))]
    for r in alvest:
        if r["name"] == "KX_REG_NR_OF_OUTPUTS":
            r["value"] = 1
    write("registers-alvest-charger.json",
          "Alvest smart AC charger, 12 V, one output, relay in alarm mode, three charge cycles",
          "0xA350", "ZV2250A350X", alvest + relay_registers())


if __name__ == "__main__":
    main()
