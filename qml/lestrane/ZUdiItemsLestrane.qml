import QtQml
import QtQuick
import qml

// The data items of the DC distribution and switching box: a channel object
// for every possible output (24) and input (16), each binding its items and
// deriving what the pages need (valid types and functions, controllability,
// which limit item to use, display name and group), and the present
// channels grouped by group name and sorted by display name. A directly
// reached box reports capability masks and raw limits; through a gateway
// the box's service publishes the derived values itself.
ProductZUdiItems {
    id: root

    property int maxOutputs: 24
    property int maxInputs: 16
    property var groups: []
    property var _entries: ({})
    property bool _rebuildScheduled: false

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function _two(n) {
        return n < 10 ? "0" + n : String(n)
    }

    function _set(item) {
        return item.valid && item.value !== undefined && item.value !== null && String(item.value) !== ""
    }

    function _bit(item, n) {
        return item.valid && item.value !== undefined && item.value !== null && ((Number(item.value) >>> n) & 1) === 1
    }

    function _addEntry(obj) {
        if (!obj.present)
            return
        var entries = _entries
        entries[obj.uid] = {
            "uid": obj.uid,
            "name": obj.displayName.toLowerCase(),
            "group": obj.displayGroup.toLowerCase(),
            "title": obj.displayGroup,
            "kind": obj.kind,
            "obj": obj
        }
        _entries = entries
        _scheduleRebuild()
    }

    function _removeEntry(uid) {
        if (_entries[uid] === undefined)
            return
        delete _entries[uid]
        _scheduleRebuild()
    }

    // Many channels change in one pass while the device reports: one
    // rebuild at the end of the pass.
    function _scheduleRebuild() {
        if (_rebuildScheduled)
            return
        _rebuildScheduled = true
        Qt.callLater(_rebuild)
    }

    function _rebuild() {
        _rebuildScheduled = false
        var list = Object.keys(_entries).map(function (k) {
            return _entries[k]
        })
        list.sort(function (a, b) {
            return a.name < b.name ? -1 : a.name > b.name ? 1 : 0
        })
        var result = []
        for (var i = 0; i < list.length; ++i) {
            var e = list[i]
            var group = null
            for (var j = 0; j < result.length; ++j) {
                if (result[j].key === e.group) {
                    group = result[j]
                    break
                }
            }
            if (group === null) {
                group = { "key": e.group, "title": e.title, "outputs": [], "inputs": [] }
                result.push(group)
            }
            if (e.kind === "output")
                group.outputs.push(e.obj)
            else
                group.inputs.push(e.obj)
        }
        // The ungrouped channels sort under the word for the kind of the
        // last channel in name order.
        var ungroupedKey = list.length === 0 ? ""
                                             : (list[list.length - 1].kind === "output" ? qsTr("Outputs")
                                                                                       : qsTr("Inputs")).toLowerCase()
        function sortKey(g) {
            return g.key === "" ? ungroupedKey : g.key
        }
        result.sort(function (a, b) {
            var ka = sortKey(a)
            var kb = sortKey(b)
            return ka < kb ? -1 : ka > kb ? 1 : 0
        })
        groups = result
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
    }

    readonly property ZUdiItemGroup device: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem moduleVoltage: ZUdiItem {
            bind: _p("/ModuleVoltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem moduleFanSpeed: ZUdiItem {
            bind: _p("/ModuleFanSpeed")
            unit: "%"
            decimals: 0
        }
        readonly property ZUdiItem customName: ZUdiItem { bind: _p("/CustomName") }
        readonly property ZUdiItem hwOutputSwitchable: ZUdiItem { bind: _p("/Hw/OutputSwitchable") }
        readonly property ZUdiItem hwOutputDimmable: ZUdiItem { bind: _p("/Hw/OutputDimmable") }
    }

    component OutputChannel: QtObject {
        id: channel

        required property int index
        required property var owner
        readonly property string kind: "output"
        readonly property int channelIndex: index
        readonly property string uid: owner.bindPrefix === "" ? "" : owner.bindPrefix + "/SwitchableOutput/"
                                                                     + owner._two(index)
        function _c(path) {
            return uid === "" ? "" : uid + path
        }

        readonly property ZUdiItem name: ZUdiItem { bind: channel._c("/Name") }
        readonly property ZUdiItem customName: ZUdiItem { bind: channel._c("/Settings/CustomName") }
        readonly property ZUdiItem group: ZUdiItem { bind: channel._c("/Settings/Group") }
        readonly property ZUdiItem type: ZUdiItem { bind: channel._c("/Settings/Type") }
        readonly property ZUdiItem func: ZUdiItem { bind: channel._c("/Settings/Function") }
        readonly property ZUdiItem switchMode: ZUdiItem { bind: channel._c("/Settings/SwitchMode") }
        readonly property ZUdiItem dimMode: ZUdiItem { bind: channel._c("/Settings/DimMode") }
        readonly property ZUdiItem fuseDetection: ZUdiItem { bind: channel._c("/Settings/FuseDetection") }
        readonly property ZUdiItem fuseRating: ZUdiItem { bind: channel._c("/Settings/FuseRating") }
        readonly property ZUdiItem startupState: ZUdiItem { bind: channel._c("/Settings/StartupState") }
        readonly property ZUdiItem polarity: ZUdiItem { bind: channel._c("/Settings/Polarity") }
        readonly property ZUdiItem showUi: ZUdiItem { bind: channel._c("/Settings/ShowUIControl") }
        readonly property ZUdiItem labels: ZUdiItem { bind: channel._c("/Settings/Labels") }
        readonly property ZUdiItem state: ZUdiItem { bind: channel._c("/State") }
        readonly property ZUdiItem auto: ZUdiItem { bind: channel._c("/Auto") }
        readonly property ZUdiItem dimming: ZUdiItem { bind: channel._c("/Dimming") }
        readonly property ZUdiItem dimMin: ZUdiItem { bind: channel._c("/Settings/DimmingMin") }
        readonly property ZUdiItem dimMax: ZUdiItem { bind: channel._c("/Settings/DimmingMax") }
        readonly property ZUdiItem stepSize: ZUdiItem { bind: channel._c("/Settings/StepSize") }
        readonly property ZUdiItem lightControls: ZUdiItem { bind: channel._c("/LightControls") }
        // Level and light writes of a drag: only the newest waiting one is sent.
        readonly property LestraneLatestWrite dimmingWriter: LestraneLatestWrite { item: channel.dimming }
        readonly property LestraneLatestWrite lightWriter: LestraneLatestWrite { item: channel.lightControls }
        readonly property ZUdiItem validTypesItem: ZUdiItem { bind: channel._c("/Settings/ValidTypes") }
        readonly property ZUdiItem validFunctionsItem: ZUdiItem { bind: channel._c("/Settings/ValidFunctions") }
        readonly property ZUdiItem outputLimitMinItem: ZUdiItem { bind: channel._c("/Settings/OutputLimitMin") }
        readonly property ZUdiItem outputLimitMaxItem: ZUdiItem { bind: channel._c("/Settings/OutputLimitMax") }
        readonly property ZUdiItem outputLimitMinRawItem: ZUdiItem { bind: channel._c("/Settings/OutputLimitMinRaw") }
        readonly property ZUdiItem outputLimitMaxRawItem: ZUdiItem { bind: channel._c("/Settings/OutputLimitMaxRaw") }

        readonly property var _sw: owner.device.hwOutputSwitchable
        readonly property var _dim: owner.device.hwOutputDimmable
        readonly property int validTypes: validTypesItem.valid ? Number(validTypesItem.value)
                                                               : Lestrane.outputValidTypes(_sw.valid ? _sw.value : undefined,
                                                                                           _dim.valid ? _dim.value : undefined,
                                                                                           channelIndex, switchMode.value,
                                                                                           dimMode.value)
        readonly property int validFunctions: validFunctionsItem.valid ? Number(validFunctionsItem.value)
                                                                       : Lestrane.outputValidFunctions(validTypes)
        readonly property bool hwSwitchable: owner._bit(_sw, channelIndex)
        readonly property bool hwDimmable: owner._bit(_dim, channelIndex)
        readonly property bool controllable: _sw.valid || _dim.valid ? hwSwitchable || hwDimmable
                                                                    : type.valid || state.valid || dimming.valid
        readonly property bool limitMinIsRaw: !outputLimitMinItem.valid
        readonly property bool limitMaxIsRaw: !outputLimitMaxItem.valid
        readonly property ZUdiItem limitMinItem: outputLimitMinItem.valid ? outputLimitMinItem : outputLimitMinRawItem
        readonly property ZUdiItem limitMaxItem: outputLimitMaxItem.valid ? outputLimitMaxItem : outputLimitMaxRawItem
        readonly property bool present: name.valid || controllable
        readonly property string displayName: owner._set(customName) ? String(customName.value)
                                                                     : owner._set(name) ? String(name.value)
                                                                                        : "output " + owner._two(channelIndex)
        readonly property string displayGroup: owner._set(group) ? String(group.value) : ""

        function sync() {
            owner._addEntry(channel)
        }

        onPresentChanged: sync()
        onDisplayNameChanged: sync()
        onDisplayGroupChanged: sync()
        onControllableChanged: sync()
        readonly property Connections _nameValid: Connections {
            target: channel.name
            function onValidChanged() {
                channel.sync()
            }
        }
        Component.onCompleted: sync()
        Component.onDestruction: owner._removeEntry(uid)
    }

    component InputChannel: QtObject {
        id: input

        required property int index
        required property var owner
        readonly property string kind: "input"
        readonly property int channelIndex: index
        readonly property string uid: owner.bindPrefix === "" ? "" : owner.bindPrefix + "/GenericInput/"
                                                                     + owner._two(index)
        function _c(path) {
            return uid === "" ? "" : uid + path
        }

        readonly property ZUdiItem name: ZUdiItem { bind: input._c("/Name") }
        readonly property ZUdiItem customName: ZUdiItem { bind: input._c("/Settings/CustomName") }
        readonly property ZUdiItem group: ZUdiItem { bind: input._c("/Settings/Group") }
        readonly property ZUdiItem type: ZUdiItem { bind: input._c("/Settings/Type") }
        readonly property ZUdiItem validTypesItem: ZUdiItem { bind: input._c("/Settings/ValidTypes") }
        readonly property ZUdiItem mode: ZUdiItem { bind: input._c("/Settings/DigitalInputMode") }
        readonly property ZUdiItem invert: ZUdiItem { bind: input._c("/Settings/Invert") }
        readonly property ZUdiItem showUi: ZUdiItem { bind: input._c("/Settings/ShowUIInput") }
        readonly property ZUdiItem value: ZUdiItem { bind: input._c("/Value") }
        readonly property ZUdiItem labels: ZUdiItem { bind: input._c("/Settings/Labels") }

        readonly property int validTypes: validTypesItem.valid ? Number(validTypesItem.value) : 0
        readonly property bool present: name.valid || value.valid || type.valid
        readonly property string displayName: owner._set(customName) ? String(customName.value)
                                                                     : owner._set(name) ? String(name.value)
                                                                                        : "input " + owner._two(channelIndex)
        readonly property string displayGroup: owner._set(group) ? String(group.value) : ""

        function sync() {
            owner._addEntry(input)
        }

        onPresentChanged: sync()
        onDisplayNameChanged: sync()
        onDisplayGroupChanged: sync()
        readonly property Connections _nameValid: Connections {
            target: input.name
            function onValidChanged() {
                input.sync()
            }
        }
        Component.onCompleted: sync()
        Component.onDestruction: owner._removeEntry(uid)
    }

    readonly property Instantiator outputs: Instantiator {
        model: root.maxOutputs
        delegate: OutputChannel {
            owner: root
        }
    }

    readonly property Instantiator inputs: Instantiator {
        model: root.maxInputs
        delegate: InputChannel {
            owner: root
        }
    }
}
