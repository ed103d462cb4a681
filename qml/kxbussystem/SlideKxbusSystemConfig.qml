import QtQuick
import QtQuick.Controls
import qml

// The base of the bus system configuration's slides: the wizard members
// they show and call, read through the wizard that holds the slide, so a
// slide on its own (or in a plain wizard) lacks nothing.
WizardSlide {
    id: root

    readonly property var wizard: SwipeView.view ? SwipeView.view.wizard : null

    function _get(name, fallback) {
        return wizard && wizard[name] !== undefined ? wizard[name] : fallback
    }

    readonly property string bindPrefix: _get("bindPrefix", "")
    readonly property real topFragmentNormalHeight: _get("topFragmentNormalHeight", 0)
    readonly property real topFragmentContractedHeight: _get("topFragmentContractedHeight", 120)
    readonly property string topFragmentColor: _get("topFragmentColor", "#B2C5E6")
    readonly property int nrOfUnits: _get("nrOfUnits", 0)
    readonly property var unitsList: _get("unitsList", [])
    readonly property string dorvaIcon: _get("dorvaIcon", "")
    readonly property bool configLevelIsMet: _get("configLevelIsMet", false)
    readonly property var systemTypeModel: _get("systemTypeModel", null)
    readonly property string systemType: _get("systemType", "")
    readonly property int deviceIndex: _get("deviceIndex", 0)
    readonly property bool assigningLastUnit: _get("assigningLastUnit", false)
    readonly property bool resetSent: _get("resetSent", false)
    readonly property bool systemConfiguredAndReset: _get("systemConfiguredAndReset", false)
    readonly property bool handshakeFailed: _get("handshakeFailed", false)
    readonly property bool countFailed: _get("countFailed", false)
    readonly property int updateAvailableVersion: _get("updateAvailableVersion", 0)
    readonly property var product: _get("product", null)
    readonly property var connect: _get("connect", null)
    readonly property int selectionDelayMs: _get("selectionDelayMs", 2500)
    readonly property int nextDelayMs: _get("nextDelayMs", 500)
    readonly property int reconnectDelayMs: _get("reconnectDelayMs", 1500)
    readonly property int startTimeoutMs: _get("startTimeoutMs", 60000)

    function _call(name, args) {
        if (wizard && typeof wizard[name] === "function")
            return wizard[name].apply(wizard, args || [])
        return undefined
    }
    // Only the slide shown moves on: a late press on the slide that goes out
    // would skip the next one.
    function nextSlide() {
        if (isCurrentSlide)
            _call("nextSlide")
    }
    function close() { _call("close") }
    function removeItem(index) { _call("removeItem", [index]) }
    function connectSystemConfig() { _call("connectSystemConfig") }
    function resetToStandalone(device) { _call("resetToStandalone", [device]) }
    function getPosName(pos) { return _call("getPosName", [pos]) || "" }
    function isPositionConfigured(pos) { return _call("isPositionConfigured", [pos]) === true }
    function assignPosition(pos) { _call("assignPosition", [pos]) }
    function chooseSystemType(type) {
        if (wizard)
            wizard.systemType = type
    }
}
