import QtQml
import qml

// One unit of the bus system configuration: its items below the library's
// "Devices/<i>", and the rules that turn a position in a system type into
// the unit's six configuration values. Writing them only stages them in the
// library; WriteConfigToAllDevices sends them, the LEDs alone go at once.
QtObject {
    id: root

    property string bindPrefix: ""
    // Set by the first configure(); nothing clears it.
    property bool configured: false

    readonly property ZUdiItem firmwareVersion: ZUdiItem { bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }
    readonly property ZUdiItem ledsFlash: ZUdiItem { bind: Utils.path(root.bindPrefix, "/FlashLeds") }
    // "Redundacy" is how the library spells these items.
    readonly property ZUdiItem invertRedundacy: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/InvertRedundacy") }
    readonly property ZUdiItem chargeRedundacy: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/ChargeRedundacy") }
    readonly property ZUdiItem expectedDevices: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/ExpectedDevices") }
    readonly property ZUdiItem relativePhase: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/RelativePhase") }
    readonly property ZUdiItem multiPhase: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/MultiPhase") }
    readonly property ZUdiItem shortId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/ShortId") }
    readonly property ZUdiItem systemConfigLevel: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/kxbusToolsConfigLevel") }
    readonly property ZUdiItem parallelCompatId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Config/parallelCompatibilityId") }

    // Bits 0-5 the shift from L1 in steps of 30 degrees, bit 6 return to the
    // original phase, bit 7 floating phase.
    function getRelativePhase(phase, phaseShift, floatingPhase, returnOriginalPhase) {
        var value = phaseShift / 30
        if (returnOriginalPhase)
            value |= 0x40
        if (floatingPhase)
            value |= 0x80
        return value
    }

    // Bits 0-1 the phase id, 2-3 the number of phases less one; bits 4 to 7
    // (ignore assistants, group switching on the second input, output and
    // switching as a group) are always set.
    function getMultiPhase(phaseId, numOfPhases) {
        return phaseId | (numOfPhases << 2) | 0xF0
    }

    function flashLeds(flash) {
        ledsFlash.setValue(flash)
    }

    function configure(systemType, phase, totalDevices) {
        configured = true
        var redundancy = 1
        var phaseShift = 0
        var floatingPhase = false
        var returnOriginalPhase = false
        var numOfPhases = 1
        var parallel = systemType === "parallel"
        var phaseId = parallel ? 0 : phase - 1
        var id = parallel ? (phase - 1) * 3 : phase - 1
        if (parallel) {
            redundancy = phase === 1 ? totalDevices : 255
        } else if (systemType === "threePhase") {
            phaseShift = (phase - 1) * 120
            numOfPhases = 3
        } else if (systemType.indexOf("splitPhase") !== -1) {
            var degrees = systemType.match(/\d+/)
            phaseShift = (phase - 1) * (degrees ? Number(degrees[0]) : 0)
            floatingPhase = returnOriginalPhase = systemType.indexOf("Auto") !== -1
            numOfPhases = 2
        }
        var mask = 0
        for (var i = 0; i < totalDevices; ++i)
            mask |= 1 << (parallel ? i * 3 : i)
        ledsFlash.setValue(0)
        invertRedundacy.setValue(redundancy)
        chargeRedundacy.setValue(redundancy)
        expectedDevices.setValue(mask)
        relativePhase.setValue(getRelativePhase(phaseId, phaseShift, floatingPhase, returnOriginalPhase))
        multiPhase.setValue(getMultiPhase(phaseId, numOfPhases - 1))
        shortId.setValue(id)
    }

    function _writeDefaults(id) {
        chargeRedundacy.setValue(1)
        expectedDevices.setValue(1)
        invertRedundacy.setValue(1)
        multiPhase.setValue(240)
        relativePhase.setValue(0)
        shortId.setValue(id)
    }

    // No position: short id 255.
    function reset() {
        _writeDefaults(255)
    }

    function resetToStandalone() {
        _writeDefaults(0)
    }
}
