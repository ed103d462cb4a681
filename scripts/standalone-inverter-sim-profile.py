#!/usr/bin/env python3
"""Writes the simulator's standalone inverter profiles:
tests/sim/registers-alvest-24.json, a 24 V 2000 VA inverter (0xA292) with its
alarm relay and apparent-power measurement, and tests/sim/registers-daskel.json,
a 12 V inverter with a built-in solar charger (0xA235) and 31 days of solar
history. Both keep their settings in volatile memory: the save command copies
them into the stored copy, and the control channel's "powercycle" brings the
stored copy back ("storedSettings", see tests/sim/VuraviStoredSettings.h).

Run from the repository root after changing it; the output is kept in git:
    python3 scripts/standalone-inverter-sim-profile.py
"""
import json

from simprofile import SIM, profile, reg, write_profile


def ro(name, value):
    return reg(name, value, access="ro")


def rw(name, value, lo=None, hi=None):
    return reg(name, value) if lo is None else reg(name, value, min=lo, max=hi)


def inverter(battery_volts, rated_power, apparent):
    f = battery_volts / 12
    # The load stays well inside the rating, so the load gauge (0 to twice
    # the rating) shows it in its first half.
    load_amps = 3.2 if rated_power >= 2000 else 0.8
    return [
        ro("KX_REG_DC_CHANNEL1_VOLTAGE", round(12.8 * f, 2)),
        ro("KX_REG_DC_CHANNEL1_CURRENT", -24.5),
        ro("KX_REG_AC_OUTPUT_L1_VOLTAGE", 230),
        ro("KX_REG_AC_OUT_CURRENT", load_amps),
        ro("KX_REG_AC_OUT_APPARENT_POWER", round(230 * load_amps)),
        rw("KX_REG_DEVICE_STATE", 9),
        rw("KX_REG_DEVICE_OFF_REASON_2", 0),
        rw("KX_REG_DEVICE_MODE", 2, 1, 0xFD),
        rw("KX_REG_RELAY_STATE", 0),
        ro("KX_REG_CAP_HAS_ALARM_RELAY", 1),
        rw("KX_REG_RELAY_MODE", 4, 0, 6),
        ro("KX_REG_AC_OUT_MAX_VOLTAGE_SETPOINT", 245),
        ro("KX_REG_AC_OUT_MIN_VOLTAGE_SETPOINT", 210),
        ro("KX_REG_CHR_MAX_CHARGE_VOLTAGE", round(17 * f, 2)),
        ro("KX_REG_CHR_MIN_CHARGE_VOLTAGE", round(8 * f, 2)),
        {"name": "KX_REG_ALARM_REASON", "bytes": "0000", "access": "ro"},
        {"name": "KX_REG_WARNING_REASON", "bytes": "0000", "access": "ro"},
        {"name": "KX_REG_INVERTER_ALARMS", "bytes": "00000000", "access": "ro"},
        ro("KX_REG_SENSOR_LOW_TEMPERATURE_ALARM", 0),
        rw("KX_REG_DC_0_SHUTDOWN_VOLTAGE", round(10.5 * f, 2)),
        rw("KX_REG_ALARM_LOW_VOLTAGE", round(11.0 * f, 2)),
        rw("KX_REG_ALARM_LOW_VOLTAGE_CLEAR", round(12.5 * f, 2)),
        rw("KX_REG_AC_OUT_L1_VOLTAGE", 230, 210, 245),
        rw("KX_REG_FREQUENCY", 1, 0, 1),
        rw("KX_REG_ECO_MODE_MIN", 0.1),
        rw("KX_REG_ECO_MODE_RETRY_TIME", 3),
        rw("KX_REG_ECO_MODE_RETRY_TIME_SECONDS", 3),
        rw("KX_REG_ECO_MODE_SEARCH_TIME", 8),
        rw("KX_REG_ECO_MODE_WAKE_UP_POWER", 60),
        rw("KX_REG_ECO_MODE_SHUT_DOWN_POWER", 40),
        rw("KX_REG_DC_0_DYN_CUTOFF_VOLTAGE_ENABLED", 0, 0, 1),
        rw("KX_REG_BAT_CAPACITY", 200),
        rw("KX_REG_DC_0_DYN_CUTOFF_VOLTAGE_FACTOR0005", 12 * f),
        rw("KX_REG_DC_0_DYN_CUTOFF_VOLTAGE_FACTOR0250", round(11.25 * f, 2)),
        rw("KX_REG_DC_0_DYN_CUTOFF_VOLTAGE_FACTOR0700", round(10.55 * f, 2)),
        rw("KX_REG_DC_0_DYN_CUTOFF_VOLTAGE_FACTOR2000", 10 * f),
        rw("KX_REG_INVERTER_SAVE_NVM", 0),
        rw("KX_REG_RESTORE_DEFAULT", 0),
        ro("KX_REG_AC_OUT_RATED_POWER", rated_power),
        ro("KX_REG_CAP_HAS_HIBERNATE_MODE", 0),
        ro("KX_REG_CAP_HAS_AC_OUT_APPARENT_POWER", 1 if apparent else 0),
    ]


STORED = {"save": "KX_REG_INVERTER_SAVE_NVM", "restoreDefaults": "KX_REG_RESTORE_DEFAULT"}


def alvest():
    return profile("Standalone inverter, 24 V, 2000 VA, alarm relay, apparent power measured, settings stored on save",
                   "0xA292", "ZV2250A292K", inverter(24, 2000, True), firmware="0x000115",
                   storedSettings=STORED)


def daskel():
    # The solar charger's 31 days, taken from its profile so that both
    # families' history tabs read the same records.
    solar = json.loads((SIM / "registers-solar-charger.json").read_text())
    history = [r for r in solar["registers"]
               if r["name"] == "KX_REG_HISTORY_TOTAL" or r["name"].startswith("KX_REG_HISTORY_DAILY_RECORD_")]
    regs = [r for r in inverter(12, 250, False) if r["name"] != "KX_REG_AC_OUT_RATED_POWER"]
    regs += [
        ro("KX_REG_DC_INPUT_VOLTAGE", 38.4),
        ro("KX_REG_DC_INPUT_POWER", 180),
        ro("KX_REG_DC_INPUT_CURRENT", 4.7),
        ro("KX_REG_DC_INPUT_OPEN_CIRCUIT_VOLTAGE", 44.1),
        ro("KX_REG_DC_OUTPUT_STATUS", 1),
        ro("KX_REG_CAP_HAS_MANUAL_EQUALISE", 1),
        ro("KX_REG_CAP_HAS_VIRTUAL_LOAD_OUTPUT", 0),
        ro("KX_REG_CAP_HAS_LOAD_CURRENT", 1),
        ro("KX_REG_CAP_HAS_LOAD_AES_MODE", 0),
        ro("KX_REG_CHR_VOLTAGE_RANGE_MAX", 17.0),
        ro("KX_REG_CHR_VOLTAGE_RANGE_MIN", 8.0),
        ro("KX_REG_CHR_MAX_CURRENT", 20),
        rw("KX_REG_BAT_VOLTAGE", 12),
        rw("KX_REG_BAT_TYPE", 255),
        rw("KX_REG_ABSORPTION_VOLTAGE", 14.4),
        rw("KX_REG_FLOAT_VOLTAGE", 13.8),
        rw("KX_REG_EQUALIZE_VOLTAGE", 16.2),
        rw("KX_REG_ABSORPTION_TIME_LIMIT", 6),
        rw("KX_REG_AUTO_EQUALIZE", 0),
        rw("KX_REG_TAIL_CURRENT", 1),
        rw("KX_REG_TEMPERATURE_COMPENSATION", -16.2),
        rw("KX_REG_LOW_BAT_TEMP_CURRENT", 6553.5),
        rw("KX_REG_LOW_BAT_TEMP_LEVEL", 5),
        rw("KX_REG_EQUALISATION_CURRENT_PERCENTAGE", 8),
        rw("KX_REG_EQUALISATION_AUTO_STOP", 1),
        rw("KX_REG_ADAPTIVE_MODE", 1),
        rw("KX_REG_EQUALISATION_DURATION", 1),
        rw("KX_REG_REBULK_VOLTAGE", 13.2),
        rw("KX_REG_REBULK_VOLTAGE_OFFSET", 0.4),
        rw("KX_REG_CHARGE_CURRENT_LIMIT", 20),
        rw("KX_REG_MAX_VOLTAGE_LOSS_COMPENSATION", 0),
        rw("KX_REG_REMOTE_MODE", 0),
        rw("KX_REG_BAT_CHEMISTRY", 1),
        rw("KX_REG_REMOTE_CONTROL_USED", 0),
        rw("KX_REG_BMS_PRESENT", 0),
        rw("KX_REG_LINK_COMMAND", 0),
        rw("KX_REG_HISTORY_CLEAR", 0),
        ro("KX_REG_CHR_TODAY_YIELD", 0.82),
        ro("KX_REG_CHR_MAX_POWER_TODAY", 210),
        rw("KX_REG_CHR_YIELD_TOTAL", 123.45),
    ] + history
    return profile("Inverter with a built-in solar charger, 12 V, 250 VA, load output, 31 days of solar history, settings stored on save",
                   "0xA235", "ZV2250A235K", regs, firmware="0x000120", capabilities=1,
                   storedSettings=STORED)


for name, table in (("registers-alvest-24.json", alvest()), ("registers-daskel.json", daskel())):
    write_profile(name, table)
