.pragma library

// The fields of a battery preset as a device and the preset editor see
// them: the store field, the item-set member it belongs to (group and
// name), whether it is a voltage kept for a 12 V battery, the feature flag
// that says whether a device has it (empty: every device), and what
// "Create preset" stores when the flag is off. `off` is what the store keeps
// for a setting the device holds no value for (its register's all-ones
// pattern, "switched off"): applied, it is written as no value, which the
// device takes whatever its register's scale. Listed in the order in which
// a preset is applied to a device.
var FIELDS = [
    { field: "abs_volt", group: "battery_settings", member: "absorptionVoltage", voltage: true, flag: "" },
    { field: "abs_max_time", group: "battery_settings", member: "absorptionMaxTime", voltage: false, flag: "" },
    { field: "float_volt", group: "battery_settings", member: "floatVoltage", voltage: true, flag: "" },
    { field: "storage_volt", group: "battery_settings", member: "storageVoltage", voltage: true, flag: "hasStorage", absent: 0 },
    { field: "eq_volt", group: "battery_settings", member: "equalizationVoltage", voltage: true, flag: "hasEqualization", absent: 0 },
    { field: "eq_auto_interval", group: "battery_settings", member: "autoEqualize", voltage: false, flag: "hasAutoEqualization", absent: 0 },
    { field: "equalisation_auto_stop", group: "battery_settings", member: "equalisationAutoStop", voltage: false, flag: "hasEqAutoStop", absent: 1 },
    { field: "equalisation_max_hours", group: "battery_settings", member: "equalisationDuration", voltage: false, flag: "hasEqMaxHours", absent: 0 },
    { field: "equalisation_current_percentage", group: "battery_settings", member: "equalisationCurrentPercentage", voltage: false, flag: "hasEqCurrentPercentage", absent: 0 },
    { field: "temp_comp", group: "battery_settings", member: "temperatureCompensation", editor: "tempCompItem", voltage: true, flag: "hasTempCompensation", absent: 0 },
    { field: "low_temp_current", group: "battery_settings", member: "lowBatteryTempCurrent", editor: "lowTempCurrentItem", voltage: false, flag: "hasLowTemperatureCutOff", absent: 65535, off: 65535 },
    { field: "low_temp_level", group: "battery_settings", member: "lowBatteryTempLevel", editor: "lowTempLevelItem", voltage: false, flag: "hasLowTemperatureCutOff", absent: 5 },
    { field: "rebulk_voltage_offset", group: "battery_settings", member: "rebulkVoltageOffset", voltage: true, flag: "hasrebulkVoltageOffset", absent: 0.4 },
    { field: "tail_current", group: "battery_settings", member: "tailCurrent", voltage: false, flag: "hasTailCurrent", absent: 0 },
    { field: "adaptive_mode", group: "battery_settings", member: "adaptiveMode", voltage: false, flag: "hasAdaptiveMode", absent: 0 },
    { field: "battery_chemistry", group: "battery_settings", member: "battteryChemistry", voltage: false, flag: "hasBatteryChemistry", absent: 1 },
    { field: "low_shutdown_volt", group: "battery_settings", member: "lowBatteryShutdownVoltage", voltage: true, flag: "hasShutdownAndRestart", absent: 9.3 },
    { field: "low_restart_volt", group: "battery_settings", member: "lowBatteryVoltageAlarm", voltage: true, flag: "hasShutdownAndRestart", absent: 10.9 },
    { field: "charge_detect_volt", group: "battery_settings", member: "lowBatteryVoltageAlarmClear", voltage: true, flag: "hasShutdownAndRestart", absent: 14 },
    { field: "remote_input_mode", group: "battery_settings", member: "remoteMode", voltage: false, flag: "hasRemoteInputMode", absent: 0 },
    { field: "dyn_cutoff5", group: "dyncutoff_settings", member: "dynCutoffF5", voltage: true, flag: "hasDynamicCutOff", absent: 12 },
    { field: "dyn_cutoff250", group: "dyncutoff_settings", member: "dynCutoffF250", voltage: true, flag: "hasDynamicCutOff", absent: 11.65 },
    { field: "dyn_cutoff700", group: "dyncutoff_settings", member: "dynCutoffF700", voltage: true, flag: "hasDynamicCutOff", absent: 11.4 },
    { field: "dyn_cutoff2000", group: "dyncutoff_settings", member: "dynCutoffF2000", voltage: true, flag: "hasDynamicCutOff", absent: 11.2 },
    { field: "peukert_exponent", group: "battery_settings", member: "batteryPeukertExponent", voltage: false, flag: "hasPeukertExponent", absent: 1.25 },
    { field: "charge_efficiency", group: "battery_settings", member: "batteryChargeEfficiency", voltage: false, flag: "hasChargeEfficiency", absent: 95 },
    { field: "discharge_floor", group: "battery_settings", member: "dischargeFloor", voltage: false, flag: "hasDischargeFloor", absent: 50 },
    { field: "soc_bulk_finish", group: "battery_settings", member: "socWhenBulkFinished", voltage: false, flag: "hasSocBulkFinished", absent: 85 }
];

// Argument order of the store's dbInsert and dbUpdate, after the name.
var STORE_ARGUMENTS = [
    "abs_volt", "abs_max_time", "float_volt", "storage_volt", "eq_volt", "eq_auto_interval",
    "temp_comp", "low_temp_current", "low_temp_level", "rebulk_voltage_offset",
    "equalisation_max_hours", "adaptive_mode", "equalisation_current_percentage",
    "equalisation_auto_stop", "tail_current", "battery_chemistry", "low_shutdown_volt",
    "low_restart_volt", "charge_detect_volt", "remote_input_mode", "dyn_cutoff5", "dyn_cutoff250",
    "dyn_cutoff700", "dyn_cutoff2000", "peukert_exponent", "charge_efficiency", "discharge_floor",
    "soc_bulk_finish"
];

// A stored 12 V value at the device's battery voltage: the magnitude
// rounded to hundredths, halves up, the sign kept.
function scale(value, factor) {
    var v = Number(value)
    var magnitude = Math.round(Number((Math.abs(v) * factor * 100).toPrecision(12))) / 100
    return v < 0 ? -magnitude : magnitude
}

// The editor keeps each field in an item of its own.
function editorItemName(info) {
    return info.editor || info.member + "Item"
}

function fieldInfo(field) {
    for (var i = 0; i < FIELDS.length; ++i) {
        if (FIELDS[i].field === field)
            return FIELDS[i]
    }
    return null
}

// The item of a field in a family's item set; null where the family's set
// has no such group or member.
function deviceItem(items, info) {
    if (!items || !items[info.group])
        return null
    var item = items[info.group][info.member]
    return item === undefined ? null : item
}
