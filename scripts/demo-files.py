#!/usr/bin/env python3
"""Writes the demo library's settings files of the products that have none
made by hand.

The demo library lists the family folders below resources/settings_files/demos.
For every product of a folder's families (ext/shared-definitions/products.csv)
that a built-in settings template covers, this writes one demo file: the
product id, the template's newest firmware, the product's model as its name
and every setting of the template at its default value. A file already in the
folder that this script did not write is hand-made: it is kept, and its
product gets no second file. The files written are listed in
resources/settings_files/demos/generated.cmake, which the build reads.

  scripts/demo-files.py          write the files and the list
  scripts/demo-files.py --check  exit 1 when the files on disk differ from
                                 what would be written (the test
                                 check_demo_files runs this)

A folder whose families have no product with a template fails the run,
unless it is named in PENDING with the reason.
"""

import argparse
import base64
import csv
import json
import math
import os
import re
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PRODUCTS = os.path.join(ROOT, "ext", "shared-definitions", "products.csv")
TEMPLATES = os.path.join(ROOT, "resources", "settings_files")
DEMOS = os.path.join(TEMPLATES, "demos")
MANIFEST = os.path.join(DEMOS, "generated.cmake")

# Folder of the demo library -> the product families (products.csv) whose
# products it shows.
FAMILIES = {
    "tressan_charger": ["Tressan Charger"],
    "zcm": ["Battery monitor"],
    "energymeter": ["Energy Meter"],
    "evcs": ["EV Charging Station"],
    "strevin": ["Strevin"],
    "inverters_chargers": ["Dorva", "Dorva Compact", "DorvaPlus-II", "Felmar", "ZI.Var Charger"],
    "inverter_qf": ["Rodavavi DA"],
    "dorva_qf": ["Dorva QF"],
    "dorva_hs": ["Dorva HS19"],
    "ostmer": ["BRANVO-II L Smart"],
    "tavokrezurova": ["Tavok Rezur OVA"],
    "quendosmart": ["Quendo Smart", "Quendo XS"],
    "alvest_inverter": ["Inverter", "Sun Inverter", "Smart Alvest Inverter"],
    "ombrin": ["Ombrin"],
    "alvest_smart_charger": ["Smart Charger", "BRANVO-II Smart", "PELGAR Smart"],
    "solar_charger": ["Korvel Charger", "Gavrin"],
    "brevan": ["Brevan"],
    "pimbrel": ["Rezur OVA 12-200"],
    "quiltar": ["Quiltar"],
    "rezurova": ["Rezur OVA"],
    "zezuroroda": ["Zezur ORO DA"],
    "grt": ["Smart Guldren"],
    "pramel": ["Pramel Battery"],
    "lodrik": ["Lodrik"],
    "nuvrelng": ["Nuvrel NG", "Nuvrel NG KX.Can"],
    "kxbusbms": ["ZI.Var BMS"],
}

# Folders that stay without demo files for now, and why.
PENDING = {}

# What the service of a live unit publishes beside its settings, by template:
# without it the demo of such a product opens as a unit that says nothing.
# A bus inverter/charger answers through its wired bus interface, one unit,
# its settings read.
LIVE_VALUES = {
    # A 12 V house battery at 82 %, discharging at about 3 A.
    "battery_monitors.vozo": {
        "/Soc": 82,
        "/Dc/0/Voltage": 12.74,
        "/Dc/0/Current": -3.2,
        "/Dc/0/Current_ma": -3.21,
        "/Dc/0/Current_zcm": -3.2,
        "/Dc/0/Current_ma_zcm": -3.21,
        "/Dc/0/Temperature": 21,
        # The auxiliary input watches the engine's starter battery, at rest.
        "/Dc/1/Voltage": 12.61,
        "/ConsumedAmphours": -36.0,
        "/TimeToGo": 54000,
        # The relay open: its conditions are left off.
        "/Relay/0/State": 0,
        "/Alarms/LowVoltage": 0,
        "/Alarms/HighVoltage": 0,
        "/Alarms/LowStarterVoltage": 0,
        "/Alarms/HighStarterVoltage": 0,
        "/Alarms/LowSoc": 0,
        "/Alarms/LowTemperature": 0,
        "/Alarms/HighTemperature": 0,
        "/Alarms/MidVoltage": 0,
        "/Alarms/FuseBlown": 0,
        # What the 200 Ah bank has been through in a year and a half.
        "/History/DeepestDischarge": -142,
        "/History/LastDischarge": -36,
        "/History/AverageDischarge": -58,
        "/History/ChargeCycles": 148,
        "/History/FullDischarges": 0,
        "/History/TotalAhDrawn": -8650,
        "/History/MinimumVoltage": 11.62,
        "/History/MaximumVoltage": 14.41,
        "/History/MinimumStarterVoltage": 11.84,
        "/History/MaximumStarterVoltage": 14.36,
        "/History/TimeSinceLastFullCharge": 93600,
        "/History/AutomaticSyncs": 61,
        "/History/LowVoltageAlarms": 1,
        "/History/HighVoltageAlarms": 0,
        "/History/DischargedEnergy": 110.7,
        "/History/ChargedEnergy": 118.2,
    },
    # A 24 V bank of two batteries at 91 %, charging, every output allowed.
    "modular_bms.vozo": {
        "/Soc": 91,
        "/Dc/0/Voltage": 26.52,
        "/Dc/0/Current": 8.4,
        "/Dc/0/Current_ma": 8.41,
        "/Dc/0/Temperature": 19,
        "/ConsumedAmphours": -18.0,
        "/Io/AllowToCharge": 1,
        "/Io/AllowToDischarge": 1,
        "/AllowToChargeOffReason": 0,
        "/AllowToDischargeOffReason": 0,
        "/System/NrOfBatteries": 2,
        "/DeviceOffReason": 0,
        "/Uptime": 604800,
        "/Bms/Error": 0,
        "/Settings/BatteryVoltage": 24,
        "/Settings/BatteryVoltageSetting": 24,
        "/Settings/RepeatedAbsorptionDuration": 0,
        "/Settings/BatteryCapacity": 400,
        "/Settings/NrOfParallelBatteries": 2,
        # Pre-alarm on (bit 0); the alarm relay and the discharge limit at
        # pre-alarm left at their plain modes.
        "/Settings/Bms": 1,
        # The relay follows the alarms.
        "/Bms/RelayMode": 0,
        "/Settings/RepeatedAbsorptionTimeInterval": 7,
        "/Settings/LowSocThreshold": 50,
        "/Settings/ChargedVoltage": 28.4,
        "/Settings/ChargedCurrent": 4,
        "/Settings/ChargedDetectionTime": 3,
        "/Settings/LowSoc": 10,
        "/Settings/LowSocClear": 20,
        "/Settings/Synchronize": 0,
        # What the bank has been through in two years of use.
        "/History/DeepestDischarge": -236,
        "/History/TotalAhDrawn": -17420,
        "/History/MinimumVoltage": 24.58,
        "/History/MaximumVoltage": 28.76,
        "/History/AutomaticSyncs": 96,
        "/History/DischargedEnergy": 441.3,
        "/History/ChargedEnergy": 468.9,
        "/History/MinimumTemperature": 3.5,
        "/History/MaximumTemperature": 37.0,
        "/History/MinCellVoltage": 3.04,
        "/History/MaxCellVoltage": 3.6,
        # And no error in that time.
        "/Diagnostics/LastErrors/1/Error": 0,
        "/Diagnostics/LastErrors/2/Error": 0,
        "/Diagnostics/LastErrors/3/Error": 0,
        "/Diagnostics/LastErrors/4/Error": 0,
    },
    # A solar charger in bulk on a sunny morning, its battery at 13.4 V.
    "solar_chargers.vozo": {
        "/State": 3,
        "/ErrorCode": 0,
        "/DeviceOffReason": 0,
        "/Pv/V": 38.6,
        "/Pv/I": 4.1,
        "/Yield/Power": 158,
        "/Dc/0/Voltage": 13.42,
        "/Dc/0/Current": 11.8,
        "/NrOfTrackers": 1,
        "/Uptime": 93600,
        # It found a 12 V battery; it charges 12 and 24 V ones.
        "/Settings/BatteryVoltage": 12,
        "/Charger/VoltageRangeMin": 12,
        "/Charger/VoltageRangeMax": 24,
        # Its relay, open, is set up on the settings' Relay page.
        "/Capabilities/HasAlarmRelay1": 1,
        "/Relay/0/State": 0,
    },
    # A QF unit that can run with others in parallel or on three phases: the
    # installer sets that up on its System settings page.
    "qf_inverters.vozo": {
        "/Capabilities/HasSyncInverterIslandSupport": 1,
        # The grid codes it offers (the first three): its grid code pages.
        "/GridCode/Capabilities1": 7,
        "/GridCode/Capabilities2": 0,
    },
    "hs_inverters.vozo": {
        "/GridCode/Capabilities1": 7,
        "/GridCode/Capabilities2": 0,
    },
    # An isolated converter charging a 12 V house battery from a running
    # engine's 12 V system, in absorption.
    "quendo_smart.vozo": {
        "/Dc/0/Voltage": 14.18,
        "/Dc/0/MinVoltage": 8.0,
        "/Dc/0/MaxVoltage": 17.0,
        "/Pv/V": 13.94,
        "/Pv/InputVoltageRangeMin": 8.0,
        "/Pv/InputVoltageRangeMax": 17.0,
        "/Settings/PowerSupplyModeVoltage/Minimum": 8.0,
        "/Settings/PowerSupplyModeVoltage/Maximum": 17.0,
        "/State": 4,
        "/ErrorCode": 0,
        "/DeviceOffReason": 0,
    },
    # A 12.8 V 200 Ah lithium bank at 87 %, charged from the alternator,
    # every output allowed, the fuse chosen, no alarm.
    "compact_bms.vozo": {
        "/Settings/FuseType": 4,
        "/Capabilities/HasHeatingWithoutChargerSupport": 1,
        "/Capabilities/HasHeatingDisallowedSupport": 1,
        "/Capabilities/HasAuxOutputMode3Support": 1,
        "/Mode": 3,
        "/State": 249,
        "/Soc": 87,
        "/Dc/0/Voltage": 13.28,
        "/Dc/0/Current": 12.4,
        "/Dc/0/Current_ma": 12.41,
        "/Dc/0/Temperature": 18.5,
        "/ConsumedAmphours": -26.0,
        "/TimeToGo": 65535,
        "/Settings/BatteryCapacity": 200,
        "/Settings/Synchronize": 0,
        "/Io/AllowToCharge": 1,
        "/Io/AllowToDischarge": 1,
        "/Io/AuxOutputEnabled": 0,
        "/Io/BatteryHeaterEnabled": 0,
        "/AllowToChargeOffReason": 0,
        "/AllowToDischargeOffReason": 0,
        "/ChargeOffReason": 0,
        "/Charge2OffReason": 0,
        "/DischargeOffReason": 0,
        "/DeviceOffReason": 0,
        "/Load/CurrentPercentage": 45,
        "/Load/State": 1,
        "/Pv/V": 14.12,
        "/Dc/1/Voltage": 13.21,
        "/Temperature/Internal": 27,
        "/Uptime": 1209600,
        # Charge (bit 25) and discharge (bit 26) allowed.
        "/Bms/Flags": 0x06000000,
        "/Bms/Error": 0,
        "/ErrorCode": 0,
        "/Balancer/Status": 1,
        "/System/MinCellVoltage": 3.31,
        "/System/MaxCellVoltage": 3.33,
        "/System/MinCellTemperature": 18.0,
        "/System/MaxCellTemperature": 19.0,
        "/System/NrOfBatteries": 1,
        "/System/NrOfCellsPerBattery": 4,
        "/System/BatteriesParallel": 1,
        "/System/BatteriesSeries": 1,
        "/Alarms/AlarmStatus": 0,
        "/Alarms/Alarm": 0,
        "/Alarms/ShortCircuit": 0,
        "/History/DeepestDischarge": -142,
        "/History/TotalAhDrawn": -8650,
        "/History/MinimumVoltage": 12.41,
        "/History/MaximumVoltage": 14.38,
        "/History/AutomaticSyncs": 61,
        "/History/ChargeCycles": 48,
        "/History/DischargedEnergy": 110.7,
        "/History/ChargedEnergy": 118.2,
        "/History/MinimumTemperature": 2.5,
        "/History/MaximumTemperature": 34.0,
        "/History/MinCellVoltage": 3.02,
        "/History/MaxCellVoltage": 3.61,
        "/History/TimeSinceLastFullCharge": 93600,
        "/Diagnostics/LastErrors/1/Error": 0,
        "/Diagnostics/LastErrors/2/Error": 0,
        "/Diagnostics/LastErrors/3/Error": 0,
        "/Diagnostics/LastErrors/4/Error": 0,
    },
    # A cellular gateway on its network, sending to the portal, with a solar
    # charger on its first wired port and a bilge switch on its first input.
    "strevin.vozo": {
        "/AutoUpdate/Status": 0,
        "/Qpn/LastTransmission": 42,
        "/Qpn/LastErrorMessage": "",
        "/Cellular/Antenna": 0,
        "/DC/Voltage/PowerSupply": 12.9,
        "/Cellular/Status": 3,
        "/Cellular/Rssi": -79,
        "/Cellular/Operator": "00101",
        "/Cellular/Apn": "internet",
        "/Cellular/SimStatus": 1,
        "/Cellular/Iccid": "8900100000000000017",
        "/Cellular/Cereg": "+CEREG: 0,5",
        "/Strevin/KXDirect1/CustomName": "Solar charger",
        "/Strevin/KXDirect1/LastSeen": 3,
        "/Strevin/KXDirect2/LastSeen": 4294967295,
        "/Strevin/DigitalInput1/CustomName": "Bilge pump",
        "/Strevin/DigitalInput1/State": 0,
        "/Strevin/DigitalInput2/State": 0,
    },
    # A three-phase grid meter at an import of about 4.2 kW, on DHCP.
    "energy_meters.vozo": {
        "/Capabilities/EnergyMeter/HasEvChargerRole": 1,
        "/Capabilities/EnergyMeter/HasHeatpumpRole": 1,
        "/Capabilities/EnergyMeter/HasSplitPhaseSupport": 1,
        "/Capabilities/EnergyMeter/HasWaterPumpRole": 1,
        "/Capabilities/EnergyMeter/HasWaterHeaterRole": 1,
        "/Ac/Power": 4185,
        "/Ac/Frequency": 50.0,
        "/Ac/PENVoltage": 0.4,
        "/Ac/Energy/Forward": 1834.6,
        "/Ac/Energy/Reverse": 212.3,
        "/Ac/N/Current": 1.2,
        "/Ac/PowerFactor": 0.962,
        "/Ac/L1/Voltage": 231.2,
        "/Ac/L1/VoltageLineToLine": 400.4,
        "/Ac/L1/Current": 8.1,
        "/Ac/L1/Power": 1795,
        "/Ac/L1/PowerFactor": 0.958,
        "/Ac/L1/Energy/Forward": 702.9,
        "/Ac/L1/Energy/Reverse": 70.8,
        "/Ac/L2/Voltage": 229.8,
        "/Ac/L2/VoltageLineToLine": 398.7,
        "/Ac/L2/Current": 5.6,
        "/Ac/L2/Power": 1232,
        "/Ac/L2/PowerFactor": 0.957,
        "/Ac/L2/Energy/Forward": 586.4,
        "/Ac/L2/Energy/Reverse": 70.6,
        "/Ac/L3/Voltage": 230.5,
        "/Ac/L3/VoltageLineToLine": 399.9,
        "/Ac/L3/Current": 5.1,
        "/Ac/L3/Power": 1158,
        "/Ac/L3/PowerFactor": 0.985,
        "/Ac/L3/Energy/Forward": 545.3,
        "/Ac/L3/Energy/Reverse": 70.9,
        "/ErrorCode": 0,
        "/PhaseSequence": 0,
        "/Alarms/PhaseRotation": 0,
        "/Settings/EnergyMeter/CT/SecondaryCurrent": 5,
        "/Settings/Network/EthernetState": 2,
        "/Settings/Network/Ipv4Address": "ZAGowA==",
        "/Settings/Network/Ipv4SubnetMask": "AP///w==",
        "/Settings/Network/Ipv4DefaultGateway": "AQGowA==",
        "/Settings/Network/Ipv4EditMode": 0,
        "/Settings/Network/MacAddress": "AkYQAbEs",
    },
    "kxbus_systems.vozo": {
        "/Mgmt/Connection": "ZI.Var",
        "/ShortIds": 1,
        "/KxbusError": 0,
        "/JdxNotResponding": 0,
        "/Devices/NumberOfDorvas": 1,
        "/Devices/0/Settings/RequiredConfigLevel": 11,
        "/Devices/0/Settings/ReadProgress": 100,
        "/Devices/0/Settings/Is60Hz": 0,
        "/Devices/0/Settings/AcOutVoltage": 230,
        "/Devices/0/Settings/AbsorptionVoltage": 28.8,
        "/State": 3,
        "/Mode": 3,
        "/ModeIsAdjustable": 1,
        "/Ac/NumberOfAcInputs": 1,
        "/Ac/NumberOfPhases": 1,
        "/Ac/ActiveIn/ActiveInput": 0,
        "/Ac/ActiveIn/CurrentLimit": 16,
        "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1,
        "/Ac/ActiveIn/L1/V": 230.4,
        "/Ac/ActiveIn/L1/I": 5.4,
        "/Ac/ActiveIn/L1/P": 1240,
        "/Ac/ActiveIn/L1/F": 50.0,
        "/Ac/Out/L1/V": 230.4,
        "/Ac/Out/L1/I": 2.0,
        "/Ac/Out/L1/P": 460,
        "/Ac/Out/L1/F": 50.0,
        "/Dc/0/Voltage": 26.8,
        "/Dc/0/Current": 28.5,
        "/Dc/0/Temperature": 22,
        "/Dc/0/PreferRenewableEnergy": 0,
        "/Soc": 74,
    },
    # A three-phase charging station charging a car at 16 A from the grid,
    # set up and idle on its notifications.
    "evcs.vozo": {
        "/Ac/Power": [3610, 3590, 3620],
        "/Ac/L1/Power": 3610,
        "/Ac/L2/Power": 3590,
        "/Ac/L3/Power": 3620,
        "/Ac/Energy/Forward": 1834.5,
        "/Session/Time": 5430,
        "/Session/Energy": 12.37,
        "/Session/Cost": 1.61,
        "/Session/SavedCost": 0.42,
        "/Status": 2,
        "/IsStopAllowed": 1,
        "/Timers/StartIn": 0,
        "/Timers/StopIn": 1800,
        "/StartStop": 1,
        "/SetCurrent": 16,
        "/Current": 15.5,
        "/Devices/0/Notifications": 0,
        "/Devices/0/Warnings": 0,
        "/Devices/0/Errors": 0,
        "/EvData/Soc": 64,
        "/EvData/TargetSoc": 80,
        "/EvData/RangeToGo": 231,
        "/EvData/ChargingState": 3,
        # Below 0: seconds before the demo opens, so the car's data is as
        # fresh on any day.
        "/EvData/LastUpdated": -240,
        "/Settings/FirstUseSetup": 0,
        "/Settings/FirstUseSetup/Pending": 0,
    },
    # A battery sensor has no setting: its demo shows what it measures, a
    # 12 V battery at rest on a mild day, the sensor up for two days.
    "battery_sensors.vozo": {
        "/Dc/0/Voltage": 12.86,
        "/Dc/0/Temperature": 18,
        "/Uptime": 172800,
    },
}

# What a model's name tells of its rating: "12.8V/20Ah", "12V/24V 100A",
# "IP65 12 | 10" (12 V, 10 A), "Smart Alvest Inverter 24/2000 230V".
RATING_PATTERNS = (
    (re.compile(r"\b(12|24|48) \| (\d+)\b"), ("volts", "amps")),
    (re.compile(r"\b(12|24)/(12|24)-(\d+)\b"), ("volts_in", "volts", "amps")),
    (re.compile(r"\b(\d+(?:\.\d+)?)V\b"), ("volts",)),
    (re.compile(r"\b(\d+)Ah\b"), ("amphours",)),
    (re.compile(r"\b(\d+)A\b"), ("amps",)),
    (re.compile(r"\b(12|24|48)/(\d{3,4})\b"), ("volts", "watts")),
)
# A template's own battery voltage setting stands where the name says none.
BATTERY_VOLTAGE_SETTING = "/Settings/BatteryVoltage"


def rating(product, template):
    """The model's nominal battery voltage (12, 24 or 48) and, when its name
    gives them, its current, capacity and power."""
    text = product["model"] or product["name"]
    found = {}
    for pattern, keys in RATING_PATTERNS:
        match = pattern.search(text)
        if match:
            for key, value in zip(keys, match.groups()):
                found.setdefault(key, float(value))
    if "volts" not in found:
        for setting in template.get("settings", []):
            value = setting.get("defaultvalue")
            if setting["path"] == BATTERY_VOLTAGE_SETTING and value in (12, 24, 48):
                found["volts"] = float(value)
    # A 12.8 V lithium battery belongs to a 12 V system.
    system = min((12, 24, 48), key=lambda v: abs(v - found.get("volts", 12)))
    return dict(found, system=system, n=system // 12, family=product["family"], pid=product["pid"])


def r2(value):
    return round(value, 2)


def cells(count, base):
    """Cell voltages of a balanced pack, a few millivolts apart."""
    return [round(base + 0.003 * ((i * 5) % 4), 3) for i in range(count)]


def lithium_battery_values(r):
    count = 4 * r["n"]
    voltages = cells(count, 3.312)
    data = {
        "/Dc/0/Voltage": r2(sum(voltages)),
        "/Dc/0/Temperature": 19,
        "/System/NrOfCellsPerBattery": count,
        # Charge (bit 25) and discharge (bit 26) allowed.
        "/Bms/Flags": 0x06000000,
        "/Balancer/Status": 1,
        "/History/TimeSinceLastFullCharge": 93600,
        "/Errors/PramelErrors": 0,
        "/Settings/NotAllowedToDischargeCellVoltage": 2.8,
        "/Settings/AllowedToChargeMinTemp": 5,
        "/Settings/CellUnderVoltagePreAlarmThreshold": 3.1,
    }
    data.update({"/Dc/0/%d/Voltage" % i: v for i, v in enumerate(voltages)})
    return data


def power_pack_values(r):
    return {
        "/Dc/0/Voltage": 13.26,
        "/Dc/0/Temperature": 20,
        "/Bms/Flags": 0x06000000,
        "/Load/State": 1,
        "/Load/1/State": 1,
        "/Mode": 3,
        "/Settings/BatteryVoltage": r["system"],
        "/Settings/BatteryType": 0,
        "/Settings/Load/OperationMode": 1,
        "/Settings/RemoteControlUsed": 0,
    }


def load_disconnect_values(r):
    # The load output on, the battery resting, the relay set for a lead
    # battery of the system's voltage.
    n = r["n"]
    return {
        "/State": 0,
        "/Mode": 3,
        "/Dc/0/Voltage": r2(12.92 * n),
        "/Dc/0/Temperature": 18,
        "/Load/State": 1,
        "/DeviceOffReason": 0,
        "/SmartGuldren/InternalTemperature": 26,
        "/Uptime": 259200,
        "/ErrorCode": 0,
        "/Settings/BatteryVoltage": r["system"],
        "/Settings/BatteryVoltageSetting": r["system"],
        "/Settings/GrtMode": 0,
        "/Settings/GrtProfile": 255,
        "/Settings/Relay/0/LowVoltage": r2(10.5 * n),
        "/Settings/Relay/0/LowVoltageClear": r2(12.0 * n),
        "/Settings/Relay/0/Mode": 1,
        "/Alarms/Alarm": 0,
        "/Alarms/ShortCircuit": 0,
        "/Alarms/HighTemperature": 0,
        "/Alarms/LowVoltage": 0,
        "/Alarms/HighVoltage": 0,
        "/Alarms/BmsLockout": 0,
        "/Alarms/HighStarterVoltage": 0,
    }


PRODUCTS_JS = os.path.join(ROOT, "qml", "js", "Products.js")


def inverter_power_table():
    """Rated output (VA) by product id with its low nibble cleared, as the
    program's product script holds it."""
    with open(PRODUCTS_JS, encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"var _inverterPower = \{(.*?)\}", text, re.S).group(1)
    return {int(k, 16): int(v) for k, v in re.findall(r"(0x[0-9A-Fa-f]+):\s*(\d+)", table)}


INVERTER_POWER = inverter_power_table()


def standalone_inverter_values(r):
    # Inverting a third of its rated output from the battery; one with a
    # solar charger charges it a little meanwhile. The id's two low bits
    # give the battery voltage (0 for 48 V), as the product script reads
    # them.
    pid = r["pid"]
    bits = pid & 3
    n = 4 if bits == 0 else bits
    rated = INVERTER_POWER.get(pid & ~0xF, 250)
    apparent = round(rated / 3)
    values = {
        "/State": 9,
        "/Mode": 2,
        "/DeviceOffReason": 0,
        "/Ac/Out/L1/V": 230.1,
        "/Ac/Out/L1/I": r2(apparent / 230.1),
        "/Ac/Out/L1/S": apparent,
        "/Dc/0/Voltage": r2(12.9 * n),
        "/Dc/0/Current": r2(-apparent * 0.9 / (12.9 * n)),
        "/Relay/0/State": 0,
        "/Settings/BatteryVoltage": 12 * n,
        "/Settings/Ac/Out/L1/Voltage": 230,
        "/Settings/Frequency": 1,  # 50 Hz
        "/Settings/Dc/0/ShutdownVoltage": r2(9.3 * n),
        "/Settings/Alarms/LowVoltage": r2(10.9 * n),
        "/Settings/Alarms/LowVoltageClear": r2(12.5 * n),
        # ECO mode: a load of 0.4 A wakes it, searched for 160 ms (eight
        # periods of 20 ms) every 3 s.
        "/Settings/EcoModeMin": 0.4,
        "/Settings/EcoModeSearchTime": 8,
        "/Settings/EcoModeRetryTimeSeconds": 3,
        "/Settings/EcoModeWakeUpPower": 50,
        "/Settings/EcoModeShutDownPower": 30,
    }
    if r["family"] == "Sun Inverter":
        values.update({"/Pv/V": r2(36.2 * n), "/Pv/I": 4.1, "/Yield/Power": 148})
    return values


def charge_settings(r):
    """The charge voltages of a lead battery of the system's voltage: the
    templates hold those of a 12 V one."""
    n = r["n"]
    return {
        "/Settings/BatteryVoltage": r["system"],
        "/Settings/AbsorptionVoltage": r2(14.4 * n),
        "/Settings/FloatVoltage": r2(13.8 * n),
        "/Settings/StorageVoltage": r2(13.2 * n),
        "/Settings/EqualizeVoltage": r2(16.2 * n),
        "/Settings/RebulkVoltage": r2(13.1 * n),
        "/Settings/PowerSupplyModeVoltage": r2(13.6 * n),
    }


def buck_boost_values(r):
    # Charging the house battery from a running engine's starter battery.
    volts_in, volts_out = r.get("volts_in", 12), r["system"]
    amps = r.get("amps", 20) * 0.7
    power = round(amps * volts_out * 1.18)
    return {
        "/State": 3,
        "/ErrorCode": 0,
        "/DeviceOffReason": 0,
        "/Dc/In/V": r2(volts_in * 1.17),
        "/Dc/In/I": r2(power / 0.95 / (volts_in * 1.17)),
        "/Dc/In/P": round(power / 0.95),
        "/Dc/0/Voltage": r2(volts_out * 1.18),
        "/Dc/0/Current": round(amps, 1),
        "/Dc/0/Power": power,
        **charge_settings(r),
    }


def smart_charger_values(r):
    # In absorption at most of its rated current.
    amps = r.get("amps", 15)
    return {
        "/State": 4,
        "/ErrorCode": 0,
        "/DeviceOffReason": 0,
        "/Dc/0/Voltage": r2(14.21 * r["n"]),
        "/Dc/0/Current": round(amps * 0.8, 1),
        "/Charger/MaxCurrent": amps,
        "/Settings/ChargeCurrentLimit": amps,
        "/Ac/In/L1/I": round(amps * r["system"] * 1.15 / 230 * 0.8, 2),
        **charge_settings(r),
    }


def qf_inverter_values(r):
    # Inverting in the evening: the battery at 78 %, the panels nearly dark.
    n = r["n"]
    return {
        "/State": 9,
        "/ErrorCode": 0,
        "/Soc": 78,
        "/Dc/0/Voltage": r2(13.2 * n),
        "/Dc/0/Current": r2(-980 / (13.2 * n)),
        "/Dc/0/HighVoltage": r2(13.2 * n),
        "/Dc/0/Temperature": 21,
        "/Ac/Out/L1/V": 230.2,
        "/Ac/Out/L1/I": 4.1,
        "/Ac/Out/L1/P": 905,
        "/Ac/Out/L1/F": 50.0,
        "/Ac/NumberOfAcInputs": 1,
        "/Ac/In/1/L1/V": 0,
        "/Pv/V": r2(31.4 * n),
        "/Pv/0/V": r2(31.4 * n),
        "/Pv/0/P": 42,
        "/Yield/Power": 42,
        "/NrOfTrackers": 1,
        "/Relay/0/State": 0,
        "/Settings/Ac/Out/L1/Voltage": 230,
        # A unit on its own on one phase: it starts by itself. Below one the
        # single-phase system's own rule is broken.
        "/Settings/System/MinimumActiveInverters": 1,
    }


# The irradiance sensor's array, in Wp; the sensor's setting holds kWp.
IRRADIANCE_ARRAY_WP = 750


def irradiance_sensor_values(r):
    # Mid-morning sun on the array.
    return {
        "/BatteryVoltage": 3.61,
        "/Dc/0/Temperature": 17.5,
        "/CellTemperature": 31.2,
        "/Irradiance": 612.4,
        "/InstallationPower": 390.5,
        "/Irradiance/Today/Max": 640.8,
        "/InstallationPower/Today/Max": 408.6,
        "/TodaysYield": 1.12,
        "/Yield/User": 412.7,
        "/Yield/System": 412.7,
        "/History/MinimumVoltage": 3.42,
        "/History/MaximumVoltage": 3.66,
        "/History/MinimumTemperature": -2.5,
        "/History/MaximumTemperature": 41.0,
        "/Uptime": 864000,
        "/TimeSinceLastSun": 0,
        "/ErrorCode": 0,
        "/Settings/Pv/ArrayPower": IRRADIANCE_ARRAY_WP / 1000,
        # Crystalline panels lose about 0.35 % per degree.
        "/Settings/TemperatureCoefficient": -0.35,
        "/Alarms/AlarmStatus": 0,
        "/Alarms/Alarm": 0,
    }


# The NG modular BMS models, which show the bank's batteries.
NG_MODULAR_BMS = (0xA3E4, 0xA3E7)
# What each distributor of a modular BMS feeds, fuse by fuse.
DISTRIBUTOR_FUSES = {
    "A": ("Inverter", "Lights", "Fridge", "Pump"),
    "B": ("Chargers", "Bow thruster", "Windlass", "Nav"),
    "C": ("Heater", "Water maker", "Galley", "Sockets"),
    "D": ("Autopilot", "Radio", "Deck lights", "Spare"),
}
DISTRIBUTOR_CONNECTED, FUSE_OK = 1, 2


def modular_bms_values(r):
    # Four distributors on the bus, every fuse whole; the NG kind also over
    # its bank of two 25.6 V batteries of eight cells in parallel.
    data = {"/Distributor/FuseStatus": 0}
    for letter, names in DISTRIBUTOR_FUSES.items():
        data["/Distributor/%s/Status" % letter] = DISTRIBUTOR_CONNECTED
        for fuse, name in enumerate(names):
            data["/Distributor/%s/Fuse/%d/Name" % (letter, fuse)] = name
            data["/Distributor/%s/Fuse/%d/Status" % (letter, fuse)] = FUSE_OK
    if r["pid"] not in NG_MODULAR_BMS:
        return data
    batteries, count = 2, 8
    data.update({
        "/System/NrOfBatteries": batteries,
        "/System/NrOfCellsPerBattery": count,
        "/System/BatteriesSeries": 1,
        "/System/BatteriesParallel": batteries,
        "/Balancer/Status": 1,
    })
    # Cell id: the battery in the high byte, the cell in the low one.
    volts, temps = {}, {}
    for battery in range(1, batteries + 1):
        base = "/Battery/%d/" % battery
        voltages = cells(count, 3.311 + 0.001 * battery)
        data.update({
            base + "Serial": "HQ2231%05d" % (4170 + battery),
            base + "Capacity": 200,
            base + "FwVersion": 0x0119,
            base + "Status": 0,
            base + "Temperature": 18.5 + battery / 2,
            base + "Voltage": r2(sum(voltages)),
            # Half the bank's charge current each.
            base + "Current": 4.2,
        })
        for cell, cell_volts in enumerate(voltages, 1):
            cell_id = battery << 8 | cell
            volts[cell_id] = cell_volts
            temps[cell_id] = 18.5 + 0.5 * ((cell + battery) % 3)
            data[base + "Cell/%d/Voltage" % cell] = cell_volts
            data[base + "Cell/%d/Temperature" % cell] = temps[cell_id]
            data[base + "Cell/%d/Status" % cell] = 0
    for kind, table in (("Voltage", volts), ("Temperature", temps)):
        low = min(table, key=lambda k: (table[k], k))
        high = max(table, key=lambda k: (table[k], -k))
        data["/System/MinCell%s" % kind] = table[low]
        data["/System/MaxCell%s" % kind] = table[high]
        data["/System/Min%sCellId" % kind] = low
        data["/System/Max%sCellId" % kind] = high
    return data


# Live values that follow the model's rating, by template.
RATED_VALUES = {
    "lithium_batteries.vozo": lithium_battery_values,
    "power_packs.vozo": power_pack_values,
    "load_disconnect_switches.vozo": load_disconnect_values,
    "inverters.vozo": standalone_inverter_values,
    "smart_chargers.vozo": smart_charger_values,
    "qf_inverters.vozo": qf_inverter_values,
    "hs_inverters.vozo": qf_inverter_values,
    "irradiance_sensors.vozo": irradiance_sensor_values,
    "quendo_xs.vozo": buck_boost_values,
    "modular_bms.vozo": modular_bms_values,
}

def battery_monitor_settings(r):
    """A 200 Ah lead bank on a 500 A / 50 mV shunt, its alarms and relay
    left off."""
    n = r["n"]
    values = {
        "/Settings/ShuntMaxCurrent": 500,
        "/Settings/ShuntMaxVoltage": 50,
        "/Settings/BatteryCapacity": 200,
        "/Settings/ChargedVoltage": r2(13.2 * n),
        "/Settings/ReverseCurrentDirection": 0,
        "/Settings/LowSoc": 50,
        "/Settings/LowSocClear": 90,
        "/Settings/ChargedCurrent": 4.0,
        "/Settings/ChargedDetectionTime": 3,
        "/Settings/PeukertExponent": 1.25,
        "/Settings/ChargeEfficiency": 95,
        "/Settings/CurrentThreshold": 0.1,
        "/Settings/TimeToGoAveragingPeriod": 3,
        "/Settings/BatteryStartsSynchronized": 1,
        "/Settings/AlarmBuzzer": 1,
        "/Settings/StandbyTimeout": 0,
        "/Settings/Display/BacklightIntensity": 9,
        "/Settings/Display/BacklightAlwaysOn": 0,
        "/Settings/Display/ScrollSpeed": 2,
        "/Settings/Display/ShownConfig": 0,
        "/Settings/Display/SetupLock": 0,
        "/Settings/Display/TemperatureUnit": 0,
        "/Settings/Display/TemperatureCoefficient": 0,
    }
    for shown in ("MainVoltage", "Current", "Power", "Ah", "Soc", "TimeToGo", "AuxVoltage",
                  "Temperature", "MidVoltage"):
        values["/Settings/Display/Show" + shown] = 1
    # Thresholds of 0 leave an alarm or the relay's condition off.
    for name in ("LowVoltage", "HighVoltage", "AuxiliaryLowVoltage", "AuxiliaryHighVoltage",
                 "HighBatteryTemperature", "LowBatteryTemperature", "MidVoltage", "LowSoc"):
        for clear in ("", "Clear"):
            values["/Settings/Alarms/%s%s" % (name, clear)] = 0
            if name != "LowSoc":
                values["/Settings/Relay/0/%s%s" % (name, clear)] = 0
    values.update({
        "/Settings/Alarms/LED": 0,
        "/Settings/Alarms/FuseBlown": 0,
        "/Settings/Relay/0/Mode": 0,
        "/Settings/Relay/0/Invert": 0,
        "/Settings/Relay/0/MinimumClosedTime": 0,
        "/Settings/Relay/0/RelayOffDelay": 0,
        "/Settings/Relay/0/FuseBlown": 0,
    })
    return values


def solar_charger_settings(r):
    """The factory charge settings of a lead battery of the system's
    voltage, load and relay thresholds around it, street light off."""
    n = r["n"]
    values = {
        "/Mode": 1,
        "/Settings/RemoteControlUsed": 0,
        # Detects the battery's voltage by itself.
        "/Settings/BatteryVoltageSetting": 0,
        "/Settings/ChargeCurrentLimit": 20,
        "/Settings/RemoteMode": 0,
        "/Settings/AbsorptionVoltage": r2(14.4 * n),
        "/Settings/FloatVoltage": r2(13.8 * n),
        "/Settings/EqualizeVoltage": r2(16.2 * n),
        "/Settings/RebulkVoltageOffset": r2(0.1 * n),
        "/Settings/BatteryStartupMinVoltage": r2(10.0 * n),
        "/Settings/AdaptiveMode": 1,
        "/Settings/AbsorptionMaxTime": 6,
        "/Settings/TailCurrent": 2.0,
        "/Settings/EqualisationCurrentPercentage": 8,
        "/Settings/AutoEqualize": 0,
        "/Settings/EqualisationAutoStop": 0,
        "/Settings/EqualisationDuration": 1,
        "/Settings/TemperatureCompensation": r2(-16.2 * n),
        "/Settings/LowBatteryTempLevel": 5,
        "/Settings/Pv/PartialShadingDetection": 1,
        "/Settings/Load/UserHighVoltage": r2(12.1 * n),
        "/Settings/Load/UserLowVoltage": r2(11.1 * n),
        "/Settings/Load/AesTimer": 0,
        "/Settings/Relay/0/Charger/Mode": 0,
        "/Settings/Relay/0/Charger/Control": 0,
        "/Settings/Relay/0/MinimumClosedTime": 0,
        "/Settings/Relay/0/LowVoltage": r2(11.0 * n),
        "/Settings/Relay/0/LowVoltageClear": r2(12.0 * n),
        "/Settings/Relay/0/HighVoltage": r2(15.0 * n),
        "/Settings/Relay/0/HighVoltageClear": r2(14.5 * n),
        "/Settings/StreetLight/NightDetectionVoltage": 11,
        "/Settings/StreetLight/NightDetectionDelay": 10,
        "/Settings/StreetLight/DayDetectionVoltage": 11,
        "/Settings/StreetLight/DayDetectionDelay": 10,
        "/Settings/StreetLight/DimSpeed": 0,
        "/Settings/StreetLight/MidPointShift": 0,
        "/Settings/TxPortFunction": 0,
        "/Settings/RxPortFunction": 0,
        "/Settings/Display/BacklightMode": 0,
        "/Settings/Display/TempUnit": 0,
    }
    for event in range(6):
        for key in ("AnchorPoint", "TimeOffset", "DimLevel"):
            values["/Settings/StreetLight/Event%d/%s" % (event, key)] = 0
    for aux in range(2):
        values["/Settings/AuxInput/%d/Function" % aux] = 0
        values["/Settings/AuxInput/%d/Polarity" % aux] = 0
    return values


# The templates whose settings have no default, and what a unit holds there.
UNSET_SETTINGS = {
    "battery_monitors.vozo": battery_monitor_settings,
    "solar_chargers.vozo": solar_charger_settings,
}


# Stored trend history of the models that keep one: three days in samples
# of a quarter of an hour, as the device's push replies hold them, ending at
# a fixed moment so that every run writes the same files.
KXREGS = os.path.join(ROOT, "ext", "shared-definitions", "json", "kxregs.json")
# 2026-12-19 20:45 UTC, the newest sample: in the evening, so that the day
# the overview opens on is nearly whole where the program is mostly used.
TREND_END = 1797724800 - 3 * 3600 - 900
TREND_STEP = 900
TREND_DAYS = 3
TREND_LAST_REF = 500000  # the device's sample clock at that moment
SAMPLES_PER_REPLY = 48
CAPABILITY_TRENDS = "/Capabilities/HasTrendsSupport"


def sun(hour):
    """0 at night, 1 at noon."""
    return max(0.0, math.sin(math.pi * (hour - 6) / 12)) if 6 < hour < 18 else 0.0


# How cloudy each of the three days was, oldest first.
DAY_SUN = (0.85, 0.55, 1.0)


def battery_monitor_trends(r):
    """Voltage, current and state of charge of a 200 Ah house bank: charged
    by day, loaded in the evening."""
    soc = 70.0
    out = {0xED8D: [], 0xED8C: [], 0xEC87: []}
    for day, hour in trend_moments():
        current = 9.0 * sun(hour) * DAY_SUN[day] / 0.8
        current -= 6.5 if 18 <= hour < 23 else 1.2
        soc = min(100.0, max(20.0, soc + current * TREND_STEP / 3600 / 200 * 100))
        out[0xED8D].append((12.45 + 0.012 * (soc - 50) + 0.04 * current) * r["n"])
        out[0xED8C].append(current / r["n"])
        out[0xEC87].append(soc)
    return out


def solar_charger_trends(r):
    peak = 220.0 * r["n"]
    out = {0xED8D: [], 0xEDBB: [], 0xEC8A: [], 0xEC89: [], 0xEC88: []}
    for day, hour in trend_moments():
        power = peak * sun(hour) * DAY_SUN[day]
        out[0xEC8A].append(power)
        out[0xEDBB].append((36.0 + 4.0 * sun(hour)) * r["n"] if power > 0 else 1.2)
        out[0xED8D].append((12.6 + 1.6 * min(1.0, power / peak * 1.6)) * r["n"])
        out[0xEC89].append(2.4 if 18 <= hour < 23 else 0.3)
        out[0xEC88].append(14.0 + 6.0 * sun(hour))
    return out


def battery_sensor_trends(r):
    out = {0xED8D: [], 0xEC88: []}
    for day, hour in trend_moments():
        out[0xED8D].append((12.62 + 0.5 * sun(hour) * DAY_SUN[day]) * r["n"])
        out[0xEC88].append(12.0 + 9.0 * sun(hour))
    return out


def irradiance_sensor_trends(r):
    out = {0x10C0: [], 0xEDBC: [], 0xECA1: []}
    for day, hour in trend_moments():
        irradiance = 880.0 * sun(hour) * DAY_SUN[day]
        out[0x10C0].append(irradiance)
        out[0xEDBC].append(irradiance / 1000 * IRRADIANCE_ARRAY_WP * 0.85)
        out[0xECA1].append(8.0 + irradiance / 1000 * 28)
    return out


# The templates of the models that keep a trend history, and its registers.
TREND_VALUES = {
    "battery_monitors.vozo": battery_monitor_trends,
    "solar_chargers.vozo": solar_charger_trends,
    "battery_sensors.vozo": battery_sensor_trends,
    "irradiance_sensors.vozo": irradiance_sensor_trends,
}


# The daily history a solar charger keeps, and the inverters with a solar
# charger inside: the whole month a unit holds (days 0, today, to 30), so
# that the demo's History pane opens on a month of bars. The three newest
# days have the weather of the trend history's three days.
HISTORY_DAYS = 31
HISTORY_DAY_COUNT = "/History/Overall/DaysAvailable"


def day_sun(day):
    """How much of a clear day's sun day `day` (0 today) had."""
    if day < len(DAY_SUN):
        return DAY_SUN[-1 - day]
    return 0.3 + 0.7 * ((day * 37 + 11) % 29) / 28


def daily_history(r, peak, pv_volts, consumption=None, whole_volts=False):
    """The days of a charger with `peak` watts of panels at `pv_volts`; with a
    `consumption` (kWh a day) the load's energy too. Units that report their
    battery voltages in whole volts get them so."""
    n = r["n"]
    volts = round if whole_volts else r2
    data = {HISTORY_DAY_COUNT: HISTORY_DAYS}
    total = 0.0
    for day in range(HISTORY_DAYS):
        sun_share = day_sun(day)
        # A quarter of an hour at a time over the day, as the trends do.
        kwh = sum(peak * sun(q / 4) * sun_share for q in range(96)) / 4 / 1000
        total += r2(kwh)
        # Short breaks in the clouds still reach most of the panels' power.
        values = {
            "Yield": r2(kwh),
            "MaxPower": round(peak * (0.45 + 0.55 * sun_share)),
            "MaxPvVoltage": r2(pv_volts * (1.02 + 0.06 * sun_share)),
            "MinBatteryVoltage": volts(12.35 * n + 0.1 * sun_share * n),
            "MaxBatteryVoltage": volts((13.7 + 0.7 * min(1.0, sun_share * 1.4)) * n),
            "TimeInBulk": round(150 + 210 * (1 - sun_share)),
            "TimeInAbsorption": round(180 * sun_share),
            "TimeInFloat": round(240 * sun_share * sun_share),
        }
        if consumption is not None:
            values["Consumption"] = r2(consumption * (0.8 + 0.4 * ((day * 7) % 5) / 4))
        data.update({"/History/Daily/%d/%s" % (day, k): v for k, v in values.items()})
    # The user's counter was reset when the month began; the unit has been
    # at work for a little over a year.
    data["/Yield/User"] = r2(total)
    data["/Yield/System"] = r2(total * 13.6)
    return data


def solar_charger_history(r):
    # The panels of the trend history.
    return daily_history(r, 220.0 * r["n"], 40.0 * r["n"])


def sun_inverter_history(r):
    # Only the inverters with a solar charger inside keep one.
    if r["family"] != "Sun Inverter":
        return {}
    return daily_history(r, 300.0 * r["n"], 38.0 * r["n"], consumption=1.1 * r["n"])


def qf_inverter_history(r):
    return daily_history(r, 450.0 * r["n"], 33.0 * r["n"], consumption=2.4 * r["n"])


def hs_inverter_history(r):
    return daily_history(r, 450.0 * r["n"], 33.0 * r["n"], consumption=2.4 * r["n"],
                         whole_volts=True)


# A charger's charge-cycle history: the cycle under way (0) and the
# completed ones, newest first, one a day (a DC-DC charger's engine run, a
# mains charger's night on the plug). Every few days the input went before
# the battery was full.
CHARGE_CYCLES = 9
CYCLE_COMPLETED, CYCLE_INPUT_LOST = 1, 2
CUSTOM_BATTERY = 0xFF  # the demo's charge voltages are set by hand


def charge_cycle_history(r, amps, end_voltage):
    """The cycles of a charger that charges at about `amps`; the one under
    way ends, so far, at `end_voltage`, the voltage its live values show."""
    n = r["n"]
    data = {"/History/Cycle/CyclesAvailable": CHARGE_CYCLES - 1}
    # A month of cycles before the ones it still holds.
    operation = 31 * 4 * 3600
    charged = 0.0
    for cycle in range(CHARGE_CYCLES - 1, -1, -1):
        short = cycle == 0 or cycle % 3 == 2
        bulk = 900 + 600 * (cycle % 4)
        absorption = 0 if short else 3600
        floating = 0 if short else 1800 + 1200 * (cycle % 3)
        charges = (r2(amps * bulk / 3600), r2(amps * 0.35 * absorption / 3600),
                   r2(amps * 0.05 * floating / 3600))
        values = {
            "StartTime": operation,
            "BulkTime": bulk,
            "AbsorptionTime": absorption,
            "ReconditionTime": 0,
            "FloatTime": floating,
            "StorageTime": 0,
            "BulkCharge": charges[0],
            "AbsorptionCharge": charges[1],
            "ReconditionCharge": 0,
            "FloatCharge": charges[2],
            "StorageCharge": 0,
            "StartVoltage": r2((12.15 + 0.04 * (cycle % 5)) * n),
            "EndVoltage": end_voltage if cycle == 0
            else r2((13.0 + 0.03 * (cycle % 4) if short else 13.8) * n),
            "BatteryType": CUSTOM_BATTERY,
            "Error": 0,
        }
        # The cycle under way has not ended yet.
        if cycle > 0:
            values["TerminationReason"] = CYCLE_INPUT_LOST if short else CYCLE_COMPLETED
        data.update({"/History/Cycle/%d/%s" % (cycle, k): v for k, v in values.items()})
        operation += bulk + absorption + floating
        charged += sum(charges)
    started = CHARGE_CYCLES + 31
    data.update({
        "/History/Cumulative/User/OperationTime": operation,
        "/History/Cumulative/User/ChargedAh": r2(charged + 31 * amps * 1.4),
        "/History/Cumulative/User/CyclesStarted": started,
        "/History/Cumulative/User/CyclesCompleted": started - 1 - (started // 3),
        "/History/Cumulative/User/NrOfPowerups": 6,
        "/History/Cumulative/User/NrOfDeepDischarges": 0,
    })
    return data


def buck_boost_history(r):
    return charge_cycle_history(r, r.get("amps", 20) * 0.9, buck_boost_values(r)["/Dc/0/Voltage"])


# The mains chargers of these families keep a charge-cycle history.
CYCLE_HISTORY_FAMILIES = ("Smart Charger", "BRANVO-II Smart", "PELGAR Smart")


def smart_charger_history(r):
    if r["family"] not in CYCLE_HISTORY_FAMILIES:
        return {}
    data = charge_cycle_history(r, r.get("amps", 15) * 0.9, smart_charger_values(r)["/Dc/0/Voltage"])
    data["/Capabilities/HasHistorySupport"] = 1
    return data


# The templates of the models that keep a daily or a charge-cycle history.
HISTORY_VALUES = {
    "solar_chargers.vozo": solar_charger_history,
    "inverters.vozo": sun_inverter_history,
    "qf_inverters.vozo": qf_inverter_history,
    "hs_inverters.vozo": hs_inverter_history,
    "quendo_xs.vozo": buck_boost_history,
    "smart_chargers.vozo": smart_charger_history,
}


def trend_moments():
    """(day, hour of day) of every sample, oldest first; the day counts from
    the first sample's, up to the last of DAY_SUN."""
    count = TREND_DAYS * 24 * 3600 // TREND_STEP
    start = TREND_END - (count - 1) * TREND_STEP
    for i in range(count):
        moment = start + i * TREND_STEP
        day = min(len(DAY_SUN) - 1, (moment - start + start % 86400) // 86400)
        yield day, (moment % 86400) / 3600


def read_kxregs():
    with open(KXREGS, encoding="utf-8") as f:
        return {int(r["id"], 16): r for r in json.load(f)["kxregs"]}


SAMPLE_FORMATS = {"un8": "<B", "sn8": "<b", "un16": "<H", "sn16": "<h", "un32": "<I", "sn32": "<i"}


def trends_object(series, kxregs):
    """The trends of a settings file's extended data, in the form a device's
    stored replies take: per register its samples, newest first, in replies
    of SAMPLES_PER_REPLY."""
    bursts = {}
    for index, (reg, values) in enumerate(series.items()):
        definition = kxregs[reg]
        scale = definition.get("scale", 1)
        fmt = SAMPLE_FORMATS[definition["type"]]
        newest_first = list(reversed(values))
        replies = []
        for start in range(0, len(newest_first), SAMPLES_PER_REPLY):
            chunk = newest_first[start:start + SAMPLES_PER_REPLY]
            raw = b"".join(struct.pack(fmt, int(round(v * scale))) for v in chunk)
            replies.append({
                "data": base64.b64encode(raw).decode("ascii"),
                "timeRef": TREND_LAST_REF - start * TREND_STEP,
                "interval": TREND_STEP,
            })
        extra = {"temperatureUnit": definition["display_decimals"]} \
            if definition.get("display_decimals") in ("tempc", "tempk") else {}
        bursts[str(index)] = {"kxregId": "0x%04X" % reg, "extra": extra, "burstData": replies}
    return {
        "kxreg_map": ["0x%04X" % reg for reg in series],
        "version": 2,
        "data": {
            "correction": 1,
            "lastTimeRef": TREND_LAST_REF,
            "activeTimeTupleTRef": TREND_LAST_REF,
            "activeTimeTupleTs": TREND_END,
            "reboots": [],
            "timeTuples": [{"timeRef": TREND_LAST_REF, "ts": TREND_END}],
            "burstData": bursts,
        },
    }

FILE_FIELDS = {"appname": "TamseloConnect", "appversion": "v6.51", "structureversion": 1}
REGEX_MARKER = "{re}"


def id_ranges(field):
    """The product ids of a "productid" field: a text or a list of texts, each
    an id or a range "first:last"."""
    texts = [field] if isinstance(field, str) else list(field or [])
    ids = []
    for text in texts:
        first, _, last = text.partition(":")
        start = int(first, 16)
        ids.extend(range(start, (int(last, 16) if last else start) + 1))
    return ids


def version(text):
    return int(str(text), 16)


def read_products():
    with open(PRODUCTS, newline="", encoding="utf-8") as f:
        rows = csv.DictReader(line for line in f if not line.startswith("#"))
        return [dict(row, pid=int(row["id"], 16)) for row in rows]


def read_templates():
    """Product id -> (template file name, template)."""
    covered = {}
    for name in sorted(os.listdir(TEMPLATES)):
        path = os.path.join(TEMPLATES, name)
        if not name.endswith(".vozo") or not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            template = json.load(f)
        for pid in id_ranges(template.get("productid")):
            covered.setdefault(pid, (name, template))
    return covered


def applies(entry, pid, firmware):
    if "minfwversion" in entry and version(entry["minfwversion"]) > firmware:
        return False
    if "maxfwversion" in entry and version(entry["maxfwversion"]) < firmware:
        return False
    return "productid" not in entry or pid in id_ranges(entry["productid"])


KXREG_TABLE = read_kxregs()


def demo_content(product, template_name, template):
    pid = product["pid"]
    firmware = version(template["maxfwversion"])
    data = {
        "/CustomName": product["model"] or product["name"],
        "/ProductId": pid,
    }
    rated = rating(product, template)
    # A setting the template gives no default is set as a unit of the model
    # leaves the factory, where the model has that setting at all.
    unset = UNSET_SETTINGS[template_name](rated) if template_name in UNSET_SETTINGS else {}
    for setting in template.get("settings", []):
        path = setting["path"]
        # A path pattern stands for items the device names itself.
        if REGEX_MARKER in path or ("defaultvalue" not in setting and path not in unset):
            continue
        if applies(setting, pid, firmware):
            value = setting.get("defaultvalue")
            data[path] = unset[path] if value is None and path in unset else value
    data.update(LIVE_VALUES.get(template_name, {}))
    if template_name in RATED_VALUES:
        data.update(RATED_VALUES[template_name](rated))
    if template_name in HISTORY_VALUES:
        data.update(HISTORY_VALUES[template_name](rated))
    extended = {}
    if template_name in TREND_VALUES:
        data[CAPABILITY_TRENDS] = 1
        extended["trends"] = trends_object(TREND_VALUES[template_name](rated), KXREG_TABLE)
    content = {
        "appname": FILE_FIELDS["appname"],
        "description": "",
        "productid": "0x%04X" % pid,
        "minfwversion": template["maxfwversion"],
        "maxfwversion": template["maxfwversion"],
        "appversion": FILE_FIELDS["appversion"],
        "structureversion": FILE_FIELDS["structureversion"],
        "data": dict(sorted(data.items())),
    }
    if extended:
        content["extendedData"] = extended
    return json.dumps(content, indent=4, ensure_ascii=False) + "\n"


def file_name(product):
    words = re.sub(r"[^A-Za-z0-9]+", "_", product["model"] or product["name"]).strip("_")
    return "%s_%04x.vozo" % (words, product["pid"])


def read_manifest():
    if not os.path.exists(MANIFEST):
        return set()
    with open(MANIFEST, encoding="utf-8") as f:
        text = f.read()
    names = set()
    items = re.search(r"IN ITEMS\n(.*?)\n    \)", text, re.S)
    for entry in re.findall(r'"([^"]*)"', items.group(1) if items else ""):
        words = entry.split()
        names.update("%s/%s.vozo" % (words[0], name) for name in words[1:])
    return names


def hand_made_ids(folder, generated):
    """Product ids of the files in a folder that this script did not write."""
    ids = set()
    path = os.path.join(DEMOS, folder)
    if not os.path.isdir(path):
        return ids
    for name in os.listdir(path):
        relative = folder + "/" + name
        if not name.endswith(".vozo") or relative in generated:
            continue
        with open(os.path.join(path, name), encoding="utf-8") as f:
            ids.update(id_ranges(json.load(f).get("productid")))
    return ids


def plan():
    """Relative path -> content of every file to write; errors."""
    products = read_products()
    templates = read_templates()
    generated = read_manifest()
    files = {}
    errors = []
    for folder, families in FAMILIES.items():
        kept = hand_made_ids(folder, generated)
        chosen = [p for p in products if p["family"] in families and p["pid"] in templates]
        if not chosen and not kept:
            if folder not in PENDING:
                errors.append("%s: no product of %s has a settings template" % (folder, families))
            continue
        if folder in PENDING:
            errors.append("%s: has demo files now, take it off PENDING" % folder)
        for product in chosen:
            if product["pid"] in kept:
                continue
            relative = folder + "/" + file_name(product)
            if relative in files:
                errors.append("%s: two products give the same file name" % relative)
            files[relative] = demo_content(product, *templates[product["pid"]])
    for folder in PENDING:
        if folder not in FAMILIES:
            errors.append("%s: pending but not a folder of the library" % folder)
    return files, errors


def manifest_text(files):
    """One entry a folder: its name, then its files' names without ".vozo"."""
    lines = [
        "# Written by scripts/demo-files.py: the demo files it wrote. Do not edit;",
        "# run the script again after a change of the products or the templates.",
        "# Each entry: a folder of the library, then its files without \".vozo\".",
        "set(tc_generated_demo_files)",
        "foreach(entry IN ITEMS",
    ]
    folders = {}
    for name in sorted(files):
        folder, base = name.split("/", 1)
        folders.setdefault(folder, []).append(base[:-len(".vozo")])
    for folder, names in folders.items():
        rows = []
        for name in names:
            if rows and len(rows[-1]) + 1 + len(name) <= 92:
                rows[-1] += " " + name
            else:
                rows.append(name)
        lines.append('        "%s' % folder)
        lines += ["         %s" % row for row in rows[:-1]]
        lines.append('         %s"' % rows[-1])
    lines += [
        "    )",
        '    string(REGEX MATCHALL "[^ \\n]+" names "${entry}")',
        "    list(POP_FRONT names folder)",
        "    foreach(name IN LISTS names)",
        "        list(APPEND tc_generated_demo_files ${demos_dir}/${folder}/${name}.vozo)",
        "    endforeach()",
        "endforeach()",
    ]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk, write nothing")
    args = parser.parse_args()

    files, errors = plan()
    for error in errors:
        print("demo-files: " + error, file=sys.stderr)
    if errors:
        return 1
    stale = sorted(read_manifest() - set(files))
    manifest = manifest_text(files)

    if args.check:
        differ = [name for name, text in sorted(files.items())
                  if not os.path.exists(os.path.join(DEMOS, name))
                  or open(os.path.join(DEMOS, name), encoding="utf-8").read() != text]
        differ += [name + " (no longer written)" for name in stale
                   if os.path.exists(os.path.join(DEMOS, name))]
        if not os.path.exists(MANIFEST) or open(MANIFEST, encoding="utf-8").read() != manifest:
            differ.append("generated.cmake")
        for name in differ:
            print("demo-files: differs from the generator: " + name, file=sys.stderr)
        if differ:
            print("demo-files: run scripts/demo-files.py and commit what it writes",
                  file=sys.stderr)
            return 1
        print("demo-files: %d files as written" % len(files))
        return 0

    for name in stale:
        path = os.path.join(DEMOS, name)
        if os.path.exists(path):
            os.remove(path)
    for name, text in files.items():
        path = os.path.join(DEMOS, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    with open(MANIFEST, "w", encoding="utf-8") as f:
        f.write(manifest)
    print("demo-files: %d files written" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
