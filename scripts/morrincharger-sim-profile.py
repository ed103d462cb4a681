#!/usr/bin/env python3
"""Writes the simulator's Morrin and Branvo L charger profiles into tests/sim/:
registers-morrin-ip65-0110.json and registers-morrin-ip65-0111.json (a 24 V
Morrin-IP65 with its relay thresholds, on the firmware that needs a relay
threshold written twice and on the one that does not), registers-morrin-ip44.json
(12 V), registers-morrin-i.json (a Morrin-i 24/80 (3) with three outputs, no
minimum closed time and no thresholds) and registers-branvo-l.json (a Branvo L
with its chopper measurements).

Run from the repository root after changing it; the output is kept in git:
    python3 scripts/morrincharger-sim-profile.py
"""
from simprofile import profile, reg, write_profile

# Bit 1 of the identity's capabilities: the charger has a rotary switch.
HAS_ROTARY_ENCODER = 0x2


def morrin_registers(volts, outputs):
    f = volts / 12
    regs = [
        reg("KX_REG_DC_CHANNEL1_VOLTAGE", round(13.4 * f, 2), access="ro"),
        reg("KX_REG_DC_CHANNEL1_CURRENT", 12.5, access="ro"),
        reg("KX_REG_AC_ACTIVE_INPUT_L1_CURRENT", 3.2, access="ro"),
        reg("KX_REG_DEVICE_STATE", 3),
        reg("KX_REG_CHR_ERROR_CODE", 0),
        reg("KX_REG_DEVICE_MODE", 1, min=0, max=4),
        # Bits 0 and 2: the charger listens to its own switch and the BMS.
        reg("KX_REG_REMOTE_CONTROL_USED", 0x5),
        reg("KX_REG_RELAY_STATE", 0),
        reg("KX_REG_NR_OF_OUTPUTS", outputs, access="ro"),
        reg("KX_REG_CAP_HAS_ALARM_RELAY", 1, access="ro"),
        reg("KX_REG_CAP_HAS_MANUAL_EQUALISE", 1, access="ro"),
        reg("KX_REG_CAP_HAS_REMOTE_SENSE_SUPPORT", 0, access="ro"),
        # Charge algorithm: the user-defined type, so every row is editable.
        reg("KX_REG_BAT_TYPE", 8),
        reg("KX_REG_BAT_VOLTAGE", volts, access="ro"),
        reg("KX_REG_MORRIN_ROTARY_TYPE_USED", 0, access="ro"),
        reg("KX_REG_ABSORPTION_VOLTAGE", round(14.4 * f, 2)),
        reg("KX_REG_FLOAT_VOLTAGE", round(13.8 * f, 2)),
        reg("KX_REG_STORAGE_VOLTAGE", round(13.2 * f, 2)),
        reg("KX_REG_STORAGE_MODE", 1),
        reg("KX_REG_EQUALIZE_VOLTAGE", 0),
        reg("KX_REG_AUTO_EQUALIZE", 0),
        reg("KX_REG_ADAPTIVE_MODE", 1),
        reg("KX_REG_SAFE_MODE", 1),
        reg("KX_REG_WATCH_FUNCTION", 1),
        reg("KX_REG_TEMPERATURE_COMPENSATION", round(-16.2 * f, 2)),
        reg("KX_REG_BULK_TIME_LIMIT", 10),
        reg("KX_REG_ABSORPTION_TIME_LIMIT", 8),
        reg("KX_REG_FLOAT_TIME_LIMIT", 8),
        reg("KX_REG_BMS_REPEATED_ABSORPTION_INTERVAL", 7),
        reg("KX_REG_BMS_REPEATED_ABSORPTION_DURATION", 1),
        reg("KX_REG_CHARGE_CURRENT_LIMIT", 30),
        reg("KX_REG_CHR_MAX_CURRENT", 30, access="ro"),
        reg("KX_REG_LOW_BAT_TEMP_CURRENT", 0),
        reg("KX_REG_LOW_BAT_TEMP_LEVEL", 5),
        reg("KX_REG_PSU_MODE_VOLTAGE", round(13.6 * f, 2)),
        reg("KX_REG_LINK_COMMAND", 0),
        reg("KX_REG_BMS_PRESENT", 0),
        # Display and buzzer.
        reg("KX_REG_DISPLAY_BACKLIGHT_INTENSITY", 5),
        reg("KX_REG_DISPLAY_BACKLIGHT_ALWAYS_ON", 0),
        reg("KX_REG_DISPLAY_SCROLL_SPEED", 3),
        reg("KX_REG_DISPLAY_TEMP_UNIT", 0),
        reg("KX_REG_ALARM_BUZZER", 1),
        # Relay in charging mode.
        reg("KX_REG_RELAY_CHARGER_MODE", 0),
    ]
    if outputs > 1:
        regs += [
            reg("KX_REG_DC_CHANNEL2_VOLTAGE", round(13.3 * f, 2), access="ro"),
            reg("KX_REG_DC_CHANNEL2_CURRENT", 4.0, access="ro"),
        ]
    if outputs > 2:
        regs += [
            reg("KX_REG_DC_CHANNEL3_VOLTAGE", round(13.2 * f, 2), access="ro"),
            reg("KX_REG_DC_CHANNEL3_CURRENT", 1.5, access="ro"),
        ]
    return regs


def ip_registers(volts):
    f = volts / 12
    return [
        reg("KX_REG_AC_IN_1_CURRENT_LIMIT_INTERNAL", 6.0),
        reg("KX_REG_RELAY_MINIMUM_CLOSED_TIME", 5),
        reg("KX_REG_RELAY_LOW_VOLTAGE", round(11.2 * f, 2)),
        reg("KX_REG_RELAY_LOW_VOLTAGE_CLEAR", round(12.0 * f, 2)),
        reg("KX_REG_RELAY_HIGH_VOLTAGE", round(16.0 * f, 2)),
        reg("KX_REG_RELAY_HIGH_VOLTAGE_CLEAR", round(15.0 * f, 2)),
    ]


def branvo_l_registers():
    return [
        reg("KX_REG_DC_CHANNEL1_VOLTAGE", 13.55, access="ro"),
        reg("KX_REG_DC_CHANNEL1_CURRENT", 18.3, access="ro"),
        reg("KX_REG_CHR_ERROR_CODE", 0),
        reg("KX_REG_CHOPPER_DUTY_CYCLE_RAW", 42.5, access="ro"),
        reg("KX_REG_CHOPPER_DUTY_CYCLE_FILTERED", 41.9, access="ro"),
        reg("KX_REG_CHOPPER_DUTY_CYCLE_ESTIMATED", 42.0, access="ro"),
        reg("KX_REG_CHOPPER_FREQUENCY", 19998.7, access="ro"),
        reg("KX_REG_CHOPPER_EDGES", 512, access="ro"),
        reg("KX_REG_CHOPPER_PERIODS", 255, access="ro"),
        reg("KX_REG_CHOPPER_PERIODS_SKIPPED", 2, access="ro"),
        reg("KX_REG_CHOPPER_PERIODS_SKIPPED_ACCUMULATED", 1234, access="ro"),
        reg("KX_REG_CHARGE_CURRENT_LIMIT", 20),
        reg("KX_REG_PSU_MODE_VOLTAGE", 13.8),
        # Written by the debug page's name presets.
        reg("KX_REG_DESCRIPTION1", ""),
    ]


def write(name, description, product_id, firmware, serial, capabilities, registers):
    write_profile(name, profile(description, product_id, serial, registers, firmware=firmware,
                                capabilities=capabilities))


def main():
    ip65 = morrin_registers(24, 3) + ip_registers(24)
    write("registers-morrin-ip65-0110.json",
          "Morrin-IP65 24 V, three outputs, relay thresholds, firmware 0x0110", "0xA001",
          "0x000110", "HQ2250A001A", HAS_ROTARY_ENCODER, ip65)
    write("registers-morrin-ip65-0111.json",
          "Morrin-IP65 24 V, three outputs, relay thresholds, firmware 0x0111", "0xA001",
          "0x000111", "HQ2250A001B", HAS_ROTARY_ENCODER, ip65)
    write("registers-morrin-ip44.json", "Morrin-IP44 12 V, two outputs, firmware 0x0111",
          "0xA004", "0x000111", "HQ2250A004A", HAS_ROTARY_ENCODER,
          morrin_registers(12, 2) + ip_registers(12))
    write("registers-morrin-i.json", "Morrin-i 24/80 (3), three outputs, firmware 0x0105",
          "0xA006", "0x000105", "HQ2250A006A", 0, morrin_registers(24, 3))
    write("registers-branvo-l.json", "Branvo L charger with its chopper measurements",
          "0xA37D", "0x000109", "HQ2250A37DA", 0, branvo_l_registers())


main()
