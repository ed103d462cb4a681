#!/usr/bin/env python3
"""Writes the simulator's Quendo XS profile, tests/sim/registers-buckboost.json:
a 12/12 V converter charging from an alternator that a Ravindel reports on,
with emergency charging offered and two completed charge cycles whose bulk
time of 5430 s must export as 91 minutes.

Run from the repository root after changing it; the output is kept in git:
    python3 scripts/buckboost-sim-profile.py
"""
import importlib.util
import pathlib
import struct

from simprofile import NA16, reg

HERE = pathlib.Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location("smartcharger_profile", HERE / "smartcharger-sim-profile.py")
charger = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(charger)
cycle_record = charger.cycle_record


def kelvin(celsius):
    # Temperatures travel in 0.01 K.
    return struct.pack("<H", round((celsius + 273.15) * 100)).hex()


def cycles():
    return [
        cycle_record(600, [300, 0, 0, 0, 0], [12, 0, 0, 0, 0], 1250, 1310, 0xFF, 0x0F, 0xFF),
        cycle_record(86400, [5430, 3600, 0, 7200, 0], [124, 40, 0, 5, 0], 1236, 1380, 0xFF, 8, 0),
        cycle_record(172800, [90, 7200, 0, 3600, 0], [400, 120, 0, 10, 0], NA16, 1370, 0xFE, 2, 17),
    ]


def registers():
    return [
        reg("KX_REG_DC_CHANNEL1_VOLTAGE", 14.2, access="ro"),
        reg("KX_REG_DC_CHANNEL1_CURRENT", 18.4, access="ro"),
        reg("KX_REG_DC_CHANNEL1_POWER", 261, access="ro"),
        reg("KX_REG_DC_INPUT_VOLTAGE", 13.6, access="ro"),
        reg("KX_REG_DC_INPUT_CURRENT", 20.9, access="ro"),
        reg("KX_REG_DC_INPUT_POWER", 284, access="ro"),
        reg("KX_REG_BAT_TEMPERATURE", bytes=kelvin(21)),
        reg("KX_REG_ALTERNATOR_VOLTAGE", 13.8, access="ro"),
        reg("KX_REG_ALTERNATOR_TEMPERATURE", bytes=kelvin(25)),
        reg("KX_REG_ALTERNATOR_SPEED", 1450, access="ro"),
        reg("KX_REG_DEVICE_STATE", 3),
        reg("KX_REG_DEVICE_OFF_REASON_2", 0),
        reg("KX_REG_CHR_ERROR_CODE", 0),
        reg("KX_REG_DEVICE_MODE", 1, min=0, max=4),
        reg("KX_REG_CHARGER_FUNCTION", 0, min=0, max=1),
        reg("KX_REG_BMS_PRESENT", 0),
        reg("KX_REG_CHR_MIN_CHARGE_VOLTAGE", 8, access="ro"),
        reg("KX_REG_CHR_MAX_CHARGE_VOLTAGE", 17, access="ro"),
        reg("KX_REG_CHR_MAX_CURRENT", 50, access="ro"),
        reg("KX_REG_CHARGER_LOW_CURRENT", 25, access="ro"),
        reg("KX_REG_CHARGE_CURRENT_LIMIT", 50, min=0, max=50),
        reg("KX_REG_INPUT_CURRENT_LIMIT", 30, min=0, max=50),
        reg("KX_REG_INPUT_CURRENT_LIMIT_MAX", 50, access="ro"),
        reg("KX_REG_INPUT_VOLTAGE_RANGE_MIN", 8, access="ro"),
        reg("KX_REG_INPUT_VOLTAGE_RANGE_MAX", 35, access="ro"),
        reg("KX_REG_ALARM_LOW_VOLTAGE", 8),
        reg("KX_REG_ALARM_LOW_VOLTAGE_CLEAR", 8),
        reg("KX_REG_PSU_MODE_VOLTAGE", 13.6, min=10, max=15),
        reg("KX_REG_PSU_MODE_VOLTAGE_MIN", 10, access="ro"),
        reg("KX_REG_PSU_MODE_VOLTAGE_MAX", 15, access="ro"),
        reg("KX_REG_LINK_COMMAND", 0),
        # Capabilities.
        reg("KX_REG_CAP_HAS_REMOTE_SENSE_SUPPORT", 1, access="ro"),
        reg("KX_REG_CAP_HAS_HISTORY_SUPPORT", 1, access="ro"),
        reg("KX_REG_CAP_HAS_BATTERY_TEST", 0, access="ro"),
        reg("KX_REG_CAP_NEEDS_BATTERY_TO_SHUT_DOWN", 0, access="ro"),
        # Charge algorithm.
        reg("KX_REG_BAT_TYPE", 0xFF),
        reg("KX_REG_BAT_VOLTAGE", 12, min=0, max=48),
        reg("KX_REG_BAT_VOLTAGE_SETTING_MODE", 0),
        reg("KX_REG_ABSORPTION_VOLTAGE", 14.4, min=8, max=17),
        reg("KX_REG_FLOAT_VOLTAGE", 13.8, min=8, max=17),
        reg("KX_REG_STORAGE_VOLTAGE", 13.2, min=8, max=17),
        reg("KX_REG_ADAPTIVE_MODE", 1),
        reg("KX_REG_LMW_LOW_CURRENT_MODE", 0, min=0, max=2),
        # Engine and alternator.
        reg("KX_REG_ENGINE_SHUTDOWN_DETECT_SET", 13.1, min=8, max=35),
        reg("KX_REG_ENGINE_SHUTDOWN_DETECT_CLEAR", 14, min=8, max=35),
        reg("KX_REG_ENGINE_SHUTDOWN_DETECT_CLEAR_DELAY", 120, min=0, max=3600),
        reg("KX_REG_ENGINE_SHUTDOWN_DELAYED_DETECT_CLEAR", 13.3, min=8, max=35),
        reg("KX_REG_ALTERNATOR_SENSE_MIN_CURRENT", 10, min=0, max=50),
        reg("KX_REG_ALTERNATOR_SPEED_MIN", 500, min=0, max=30000),
        reg("KX_REG_ALTERNATOR_SPEED_MAX", 3000, min=0, max=30000),
        reg("KX_REG_ALTERNATOR_SPEED_ENGINE_RUNNING", 400, min=0, max=65520),
        reg("KX_REG_ALTERNATOR_TEMP_MAX", bytes=kelvin(90)),
        reg("KX_REG_ALTERNATOR_TEMP_OFF", bytes=kelvin(110)),
        # Emergency charge: allowed, no starter battery voltage chosen yet.
        reg("KX_REG_EMERGENCY_CHARGE_CONTROL", 2, min=0, max=3),
        reg("KX_REG_EMERGENCY_CHARGE_CHARGING_COUNTDOWN", 0, access="ro"),
        reg("KX_REG_EMERGENCY_CHARGE_BLOCKED_COUNTDOWN", 0, access="ro"),
        reg("KX_REG_EMERGENCY_CHARGE_INPUT_SETPOINT", 28.2, access="ro"),
        reg("KX_REG_EMERGENCY_CHARGE_BATTERY_VOLTAGE", bytes="ffff", min=12, max=48),
        # History.
        reg("KX_REG_HISTORY_CLEAR", 0),
        reg("KX_REG_HISTORY_CYCLES_AVAILABLE", 2, access="ro"),
        reg("KX_REG_HISTORY_CYCLE_SEQUENCE", 4, access="ro"),
        reg("KX_REG_HISTORY_CUMULATIVE", bytes=charger.cumulative().hex()),
    ] + [reg("KX_REG_HISTORY_CYCLE_%d" % n, bytes=record.hex()) for n, record in enumerate(cycles())]


if __name__ == "__main__":
    charger.write("registers-buckboost.json",
                  "Quendo XS DC-DC converter, 12/12 V 50 A, alternator data, emergency charging, two charge cycles",
                  "0xA3F0", "HQ2245QXS01", registers())
