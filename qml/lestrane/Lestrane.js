.pragma library

// The vocabulary of the DC distribution and switching box: its output
// types and functions, input types and modes, switch and dim modes, their
// texts, and the rules that derive what a directly reached box does not
// report (valid types and functions, input labels, limits in percent) from
// what it does (capability masks, raw values). Stateless.

var OutputType = {
    "Momentary": 0,
    "Toggle": 1,
    "Dimmable": 2,
    "TemperatureSetpoint": 3,
    "SteppedSwitch": 4,
    "Slave": 5,
    "Dropdown": 6,
    "BasicSlider": 7,
    "NumericInput": 8,
    "ThreeStateSwitch": 9,
    "BilgePump": 10,
    "ColorRgb": 11,
    "ColorCct": 12,
    "ColorRgbW": 13
}
var OutputType_Max = 13

var OutputFunction = {
    "Alarm": 0,
    "GeneratorStartStop": 1,
    "Manual": 2,
    "TankPump": 3,
    "Temperature": 4,
    "GensetHelperRelay": 5,
    "OpportunityLoad": 6
}
var OutputFunction_Max = 6

var InputType = {
    "Discrete": 0,
    "UnrangedValue": 1,
    "RangedValue": 2,
    "Temperature": 3
}
var InputType_Max = 3

var InputMode = {
    "Disabled": 0,
    "DigitalInput": 1,
    "OnOffSwitch": 2,
    "ToggleSwitch": 3,
    "PushButtonOnOff": 4,
    "PushButtonDimmer": 5
}

var SwitchMode = {
    "PermanentOff": 0,
    "PermanentOn": 1,
    "Switching": 2
}

var DimMode = {
    "Disabled": 0,
    "Linear": 1,
    "Optical": 2
}

// The top of the raw limit scale: 100 %.
var RawLimitMax = 65535

function _text(texts, value) {
    return typeof value === "number" && texts.hasOwnProperty(value) ? texts[value] : "--"
}

function outputTypeText(type) {
    return _text({
                     0: qsTr("Momentary"),
                     1: qsTr("Toggle"),
                     2: qsTr("Dimmable"),
                     3: qsTr("Temperature setpoint"),
                     4: qsTr("Stepped switch"),
                     5: qsTr("Slave"),
                     6: qsTr("Dropdown"),
                     7: qsTr("Slider"),
                     8: qsTr("Numeric input"),
                     9: qsTr("Three-state switch"),
                     10: qsTr("Bilge pump"),
                     11: qsTr("Colour (RGB)"),
                     12: qsTr("Colour (CCT)"),
                     13: qsTr("Colour (RGBW)")
                 }, type)
}

function outputFunctionText(func) {
    return _text({
                     0: qsTr("Alarm"),
                     1: qsTr("Generator start/stop"),
                     2: qsTr("Manual"),
                     3: qsTr("Tank pump"),
                     4: qsTr("Temperature"),
                     5: qsTr("Genset helper relay"),
                     6: qsTr("Opportunity load")
                 }, func)
}

function inputTypeText(type) {
    return _text({
                     0: qsTr("Discrete"),
                     1: qsTr("Value"),
                     2: qsTr("Ranged value"),
                     3: qsTr("Temperature")
                 }, type)
}

function isDimmingType(type) {
    return type === OutputType.Dimmable || type === OutputType.TemperatureSetpoint
            || type === OutputType.BasicSlider
}

function isColorType(type) {
    return type === OutputType.ColorRgb || type === OutputType.ColorCct || type === OutputType.ColorRgbW
}

function isOutputUid(uid) {
    return uid !== undefined && uid !== null && String(uid).indexOf("/SwitchableOutput/") !== -1
}

var _labels = {
    "/released": qsTr("Released"),
    "/pressed": qsTr("Pressed"),
    "/holding": qsTr("Holding"),
    "/off": qsTr("Off"),
    "/on": qsTr("On"),
    "/no": qsTr("No"),
    "/yes": qsTr("Yes"),
    "/closed": qsTr("Closed"),
    "/low": qsTr("Low"),
    "/high": qsTr("High"),
    "/ok": qsTr("Ok"),
    "/alarm": qsTr("Alarm"),
    "/stopped": qsTr("Stopped"),
    "/running": qsTr("Running"),
    "/open": qsTr("Open")
}

// A directly reached box reports its inputs as numbers without labels: the
// input's mode says what the number means.
function inputLabelText(label, mode) {
    if (label === undefined)
        return "--"
    if (typeof label === "number") {
        var keys = mode === InputMode.DigitalInput || mode === InputMode.ToggleSwitch
                ? ["/low", "/high"] : ["/released", "/pressed", "/holding"]
        if (label >= 0 && label < keys.length && label === Math.floor(label))
            label = keys[label]
        else
            return label
    }
    return typeof label === "string" && _labels.hasOwnProperty(label) ? _labels[label] : label
}

function _bit(mask, n) {
    return ((mask >>> n) & 1) === 1
}

// What a directly reached box lets an output be, from its hardware and
// modes; a gateway publishes this itself.
function outputValidTypes(hwSwitchableMask, hwDimmableMask, channel, switchMode, dimMode) {
    if (hwSwitchableMask === undefined || hwDimmableMask === undefined || channel === undefined)
        return 0
    var switchable = _bit(hwSwitchableMask, channel)
    var dimmable = _bit(hwDimmableMask, channel)
    var switching = switchMode === SwitchMode.Switching
    var dimming = dimMode !== DimMode.Disabled
    var mask = 0
    if (switching && dimming && switchable && dimmable)
        mask |= 1 << OutputType.Dimmable
    if (switching && switchable)
        mask |= (1 << OutputType.Momentary) | (1 << OutputType.Toggle)
    if (switchMode !== SwitchMode.PermanentOff && dimming && dimmable)
        mask |= (1 << OutputType.BasicSlider) | (1 << OutputType.NumericInput)
    return mask
}

function outputValidFunctions(validTypes) {
    return validTypes ? 1 << OutputFunction.Manual : 0
}

// The optical curve follows how bright a light looks: the raw scale is
// the cube of the perceived level.
function rawToOutputLimit(raw, dimMode) {
    if (raw === undefined)
        return undefined
    var ratio = raw / RawLimitMax
    if (dimMode === DimMode.Optical)
        ratio = Math.cbrt(ratio)
    return ratio * 100
}

function outputLimitToRaw(percent, dimMode) {
    var ratio = percent / 100
    if (dimMode === DimMode.Optical)
        ratio = ratio * ratio * ratio
    return Math.floor(ratio * RawLimitMax + 0.5)
}

function channelIndex(uid) {
    if (uid === undefined || uid === null)
        return -1
    var match = /\/(\d+)$/.exec(String(uid))
    return match ? parseInt(match[1], 10) : -1
}

function bitCount(mask) {
    var v = mask | 0
    var count = 0
    for (var i = 0; i < 32; ++i)
        count += (v >>> i) & 1
    return count
}

function fillOptionsFromMask(model, mask, maxIndex, textFn) {
    model.clear()
    var m = typeof mask === "number" && !isNaN(mask) ? mask | 0 : 0
    var added = 0
    for (var i = 0; i <= maxIndex; ++i) {
        if ((m >>> i) & 1) {
            model.append({ "text": textFn(i), "value": i })
            ++added
        }
    }
    return added
}
