import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "../js/BatteryPresets.js" as BatteryPresets
import "../js/BatteryPresetsDB.js" as BatteryPresetsDB

// A whole battery charge profile in one step: the device's built-in types,
// the factory default, user-defined values, or a preset of the local store,
// which keeps voltages for a 12 V battery. The row also creates presets
// from the device's values and owns the preset editor.
SettingItem {
    id: root

    writeFailed: _applyFailed || (_batteryTypeItem !== null && _batteryTypeItem.writeFailed === true)
    writtenItem: _batteryTypeItem

    property var items: null
    property real batteryVoltageFactor: 1
    property int userDefinedBatteryType: 255
    property int factoryDefaultValue: 1
    property int rotaryPositionOffset: 1
    property bool hasRotarySwitch: _capability !== null && _capability.value === 1
    property bool productPresetsSelectable: false
    property ListModel productPresets: ListModel {}
    property var productPresetDescription: [
        qsTr("Gel long life (OPzV)"),
        qsTr("Gel deep discharge, AGM deep discharge, stationary tubular plate (OPzS), flooded marine, flooded solar"),
        qsTr("Gel deep discharge, AGM deep discharge, stationary tubular plate (OPzS), flooded marine, flooded solar"),
        qsTr("AGM spiral cell, stationary tubular plate (OPzS), AGM deep cycle"),
        qsTr("PzS tubular plate traction batteries, OPzS batteries"),
        qsTr("PzS tubular plate traction batteries, OPzS batteries"),
        qsTr("PzS tubular plate traction batteries, OPzS batteries"),
        qsTr("Lithium iron phosphate (LiFePO4)")
    ]
    property int factoryPresetTailCurrentMultiplier: 1
    property var clipValues: undefined
    property bool autoEqualizationIsOnOff: false

    property bool hasEqualization: true
    property bool hasAutoEqualization: true
    property bool hasTempCompensation: true
    property bool hasLowTemperatureCutOff: true
    property bool hasEqMaxHours: false
    property bool hasEqCurrentPercentage: false
    property bool hasEqAutoStop: false
    property bool hasrebulkVoltageOffset: false
    property bool hasAdaptiveMode: false
    property bool hasTailCurrent: false
    property bool hasStorage: false
    property bool hasRecondition: false
    property bool hasBatteryChemistry: false
    property bool hasShutdownAndRestart: false
    property bool hasRemoteInputMode: false
    property bool hasDynamicCutOff: false
    property bool hasPeukertExponent: false
    property bool hasChargeEfficiency: false
    property bool hasDischargeFloor: false
    property bool hasSocBulkFinished: false

    readonly property var _batteryTypeItem: items && items.battery_settings && items.battery_settings.batteryType
                                            ? items.battery_settings.batteryType : null
    readonly property var _capability: items && items.capabilities && items.capabilities.hasRotaryEncoder
                                       ? items.capabilities.hasRotaryEncoder : null
    property int batteryType: _batteryTypeItem && _batteryTypeItem.valid ? Number(_batteryTypeItem.value) : -1
    // Set when the last apply left settings the device did not confirm.
    property bool _applyFailed: false
    readonly property bool isFactoryDefault: !hasRotarySwitch && batteryType === factoryDefaultValue
    readonly property bool _connected: typeof connected !== "undefined" ? connected === true
                                                                        : (items !== null && items.connected === true)
    property int currentPreset: _connected ? _matchIndex : -1
    readonly property alias menu: menu
    readonly property alias listModel: listModel
    readonly property alias batteryPresetSelection: batteryPresetSelection
    readonly property alias builtInBatteryTypes: builtInBatteryTypes
    readonly property alias createPresetDialog: createPresetDialog
    readonly property alias messageDialog: messageDialog
    readonly property alias dialogLoader: dialogLoader

    // Bumped on every reload of the list, so that the match is taken again.
    property int _listVersion: 0
    readonly property int _matchIndex: { _listVersion; return getBatteryPreset() }
    // Items written by the last apply, watched until they settle.
    property var _pending: []
    property int _pendingTicks: 0

    signal presetSelected

    function _flag(name) {
        return name === "" || root[name] === true
    }

    function _deviceItem(info) {
        return BatteryPresets.deviceItem(items, info)
    }

    function scale(value) {
        return BatteryPresets.scale(value, batteryVoltageFactor)
    }

    function _isOn(v) {
        return v !== undefined && v !== null && Number(v) !== 0
    }

    function _matches(entry) {
        for (var i = 0; i < BatteryPresets.FIELDS.length; ++i) {
            var info = BatteryPresets.FIELDS[i]
            if (!_flag(info.flag))
                continue
            if (info.field === "eq_auto_interval" && isFactoryDefault)
                continue
            var item = _deviceItem(info)
            var stored = entry[info.field]
            var deviceValue = item && item.valid ? item.value : undefined
            if (info.field === "low_temp_current" && deviceValue === undefined)
                deviceValue = 65535
            if (deviceValue === undefined)
                return false
            if (info.field === "eq_auto_interval" && autoEqualizationIsOnOff) {
                if (_isOn(stored) !== _isOn(deviceValue))
                    return false
            } else if (info.field === "tail_current") {
                var divider = entry.builtin === 1 ? factoryPresetTailCurrentMultiplier : 1
                if (Number(deviceValue) / divider !== Number(stored))
                    return false
            } else if (info.voltage) {
                if (scale(stored) !== Number(deviceValue))
                    return false
            } else if (Number(stored) !== Number(deviceValue)) {
                return false
            }
        }
        return true
    }

    function getBatteryPreset() {
        for (var i = 0; i < listModel.count; ++i) {
            if (_matches(listModel.get(i)))
                return i
        }
        return -1
    }

    function getProductPreset(type) {
        var found = null
        for (var i = 0; i < productPresets.count; ++i) {
            if (productPresets.get(i).value === type)
                found = productPresets.get(i)
        }
        if (found === null && type >= 0 && type < productPresets.count)
            found = productPresets.get(type)
        return found
    }

    function convertIndexToBatType(model, index) {
        var entry = model.get(index)
        return entry.value !== undefined ? entry.value : index
    }

    function getSelectedPresetName() {
        if (batteryType === -1 || batteryType === userDefinedBatteryType || isFactoryDefault)
            return currentPreset !== -1 ? listModel.get(currentPreset).name : qsTr("User defined")
        if (hasRotarySwitch)
            return qsTr("Rotary switch")
        if (productPresetsSelectable) {
            var preset = getProductPreset(batteryType)
            return preset ? preset.name : ""
        }
        return ""
    }

    function buttonText() {
        if (!productPresetsSelectable && isFactoryDefault)
            return qsTr("Factory default")
        return getSelectedPresetName()
    }

    function _report(text) {
        messageDialog.text = text
        messageDialog.open()
    }

    // A store that fails ends the action; the list keeps what it had.
    function _store(what, action) {
        try {
            action()
            return true
        } catch (e) {
            _report(qsTr("The battery presets could not be %1: %2").arg(what)
                    .arg(messageDialog.escapeHtml(String(e && e.message ? e.message : e))))
            return false
        }
    }

    function createList() {
        // Read aside first: a failed read leaves the list as it was.
        if (_store(qsTr("read"), function () { BatteryPresetsDB.dbReadAll(scratchModel, root.clipValues) })) {
            var roles = BatteryPresetsDB.COLUMNS.concat(["rowid", "id"])
            listModel.clear()
            for (var i = 0; i < scratchModel.count; ++i) {
                var source = scratchModel.get(i)
                var entry = {}
                for (var r = 0; r < roles.length; ++r)
                    entry[roles[r]] = source[roles[r]]
                listModel.append(entry)
            }
        }
        scratchModel.clear()
        _listVersion += 1
    }

    function _write(info, value) {
        var item = _deviceItem(info)
        if (!item)
            return
        item.setValue(value)
        _pending.push(item)
    }

    function applyPreset(index) {
        if (index < 0 || index >= listModel.count)
            return
        var entry = listModel.get(index)
        _pending = []
        _applyFailed = false
        if (_batteryTypeItem) {
            _batteryTypeItem.setValue(userDefinedBatteryType)
            _pending.push(_batteryTypeItem)
        }
        for (var i = 0; i < BatteryPresets.FIELDS.length; ++i) {
            var info = BatteryPresets.FIELDS[i]
            if (!_flag(info.flag))
                continue
            var v = entry[info.field]
            if (info.voltage)
                v = v * batteryVoltageFactor
            else if (info.field === "tail_current" && entry.builtin === 1)
                v = v * factoryPresetTailCurrentMultiplier
            else if (info.off !== undefined && Number(v) === info.off)
                v = undefined
            _write(info, v)
        }
        presetSelected()
        _pendingTicks = 0
        settleTimer.restart()
    }

    // The items of the last apply that did not end synchronized; those still
    // storing count once the wait is over.
    function unsynchronizedItems(settled) {
        var names = []
        for (var i = 0; i < _pending.length; ++i) {
            var state = _pending[i].state
            // A refused write may end synchronized on the device's old value.
            if (_pending[i].writeFailed !== true && (state === 4 || (!settled && state === 3)))
                continue
            var path = String(_pending[i].bind)
            names.push(path.substring(path.indexOf("/")))
        }
        return names
    }

    function _settle() {
        _pendingTicks += 1
        var storing = false
        for (var i = 0; i < _pending.length; ++i)
            storing = storing || _pending[i].state === 3
        var settled = !storing || _pendingTicks >= 40
        if (!settled)
            return
        settleTimer.stop()
        var failed = unsynchronizedItems(true)
        _pending = []
        if (failed.length === 0)
            return
        _applyFailed = true
        var lines = []
        for (var n = 0; n < failed.length; ++n)
            lines.push(" - " + messageDialog.escapeHtml(failed[n]))
        _report(qsTr("These settings of the preset were not confirmed by the device:") + "<br><br>"
                + lines.join("<br>"))
    }

    function createPreset(name) {
        if (String(name).trim() === "")
            return
        var values = {}
        for (var i = 0; i < BatteryPresets.FIELDS.length; ++i) {
            var info = BatteryPresets.FIELDS[i]
            if (!_flag(info.flag)) {
                values[info.field] = info.absent
                continue
            }
            var item = _deviceItem(info)
            var v = item && item.valid ? item.value : undefined
            if (info.off !== undefined && v === undefined)
                v = info.off
            else if (v !== undefined && info.voltage)
                v = v / batteryVoltageFactor
            values[info.field] = v === undefined ? null : v
        }
        var args = [name]
        for (var a = 0; a < BatteryPresets.STORE_ARGUMENTS.length; ++a)
            args.push(values[BatteryPresets.STORE_ARGUMENTS[a]])
        args.push(0)
        if (_store(qsTr("stored"), function () { BatteryPresetsDB.dbInsert.apply(null, args) }))
            createList()
    }

    function _editorValue(editor, field) {
        var info = BatteryPresets.fieldInfo(field)
        var v = editor[BatteryPresets.editorItemName(info)].value
        return info.voltage ? v / batteryVoltageFactor : v
    }

    function editorSaved(editor) {
        var current = editor.currentItem
        if (!current)
            return
        var args = [editor.nameItem.value]
        for (var a = 0; a < BatteryPresets.STORE_ARGUMENTS.length; ++a)
            args.push(_editorValue(editor, BatteryPresets.STORE_ARGUMENTS[a]))
        args.push(current.id)
        if (!_store(qsTr("saved"), function () { BatteryPresetsDB.dbUpdate.apply(null, args) }))
            return
        var index = editor.currentIndex
        editor.currentIndex = -1
        createList()
        editor.currentIndex = index
    }

    function editorRemoved(editor) {
        var current = editor.currentItem
        if (!current)
            return
        var index = editor.currentIndex
        if (!_store(qsTr("removed"), function () { BatteryPresetsDB.dbDeleteRow(current.id) }))
            return
        editor.currentIndex = -1
        createList()
        if (listModel.count === 0) {
            closeEditor()
            return
        }
        editor.currentIndex = Math.min(index, listModel.count - 1)
    }

    function openEditor() {
        dialogLoader.active = true
    }

    function closeEditor() {
        if (dialogLoader.item)
            dialogLoader.item.y = VStyle.windowHeight
    }

    acceptMouseEvents: false
    onClipValuesChanged: createList()
    // The presets' QT_TR_NOOP() names, in the current language.
    onProductPresetsChanged: Translations.followTexts(productPresets, ["name"])
    Component.onCompleted: {
        Translations.followTexts(productPresets, ["name"])
        createList()
    }

    ListModel {
        id: listModel
        dynamicRoles: true
    }

    ListModel {
        id: scratchModel
        dynamicRoles: true
    }

    Timer {
        id: settleTimer
        interval: 250
        repeat: true
        onTriggered: root._settle()
    }

    VButton {
        id: presetButton
        objectName: "presetButton"
        flat: true
        contentItem: RowLayout {
            spacing: 2
            VLabel {
                objectName: "presetButtonLabel"
                text: root.buttonText()
                textFormat: Text.PlainText
            }
            IconFont {
                name: "arrow_drop_down"
            }
        }
        onClicked: menu.open()

        VMenu {
            id: menu

            MenuItem {
                objectName: "firstEntry"
                text: root.hasRotarySwitch ? qsTr("Rotary switch")
                                           : root.productPresetsSelectable ? qsTr("Built-in preset")
                                                                           : qsTr("Factory default")
                enabled: root.productPresetsSelectable || root.batteryType === -1
                         || root.batteryType === root.userDefinedBatteryType
                onTriggered: {
                    if (root.productPresetsSelectable) {
                        builtInBatteryTypes.open()
                        return
                    }
                    if (root._batteryTypeItem)
                        root._batteryTypeItem.setValue(root.factoryDefaultValue)
                    root.presetSelected()
                }
            }
            MenuItem {
                objectName: "userDefinedEntry"
                text: qsTr("User defined")
                onTriggered: {
                    if (root._batteryTypeItem)
                        root._batteryTypeItem.setValue(root.userDefinedBatteryType)
                }
            }
            MenuItem {
                objectName: "selectEntry"
                text: qsTr("Select preset")
                onTriggered: {
                    batteryPresetSelection.currentIndex = root.currentPreset
                    batteryPresetSelection.open()
                }
            }
            MenuItem {
                objectName: "createEntry"
                text: qsTr("Create preset")
                enabled: root.currentPreset === -1
                onTriggered: createPresetDialog.open()
            }
            MenuItem {
                objectName: "editEntry"
                text: qsTr("Edit presets")
                enabled: listModel.count > 0
                onTriggered: root.openEditor()
            }
        }
    }

    expandedContentItem: Rectangle {
        readonly property bool shown: root.batteryType !== -1 && root.batteryType !== root.userDefinedBatteryType
                                      && !root.productPresetsSelectable && (root.hasRotarySwitch || root.isFactoryDefault)
        x: 16
        width: root.width - 32
        height: shown ? infoColumn.height + 32 : 0
        visible: shown
        border.color: VStyle.dividerLineColor
        color: VStyle.backgroundPrimaryColor
        Behavior on height {
            NumberAnimation {}
        }

        ColumnLayout {
            id: infoColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            RowLayout {
                spacing: 8
                IconFont {
                    name: "info_outline"
                    opacity: 0.53
                }
                VLabel {
                    objectName: "infoTitle"
                    text: root.isFactoryDefault ? qsTr("Factory default")
                                                : qsTr("Position %1").arg(root.batteryType - root.rotaryPositionOffset)
                }
            }
            VLabel {
                objectName: "infoText"
                Layout.preferredWidth: infoColumn.width - 16
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: {
                    if (root.isFactoryDefault)
                        return root.currentPreset !== -1 ? listModel.get(root.currentPreset).name : ""
                    var index = root.batteryType - (root.factoryDefaultValue === 0 ? 0 : 1)
                    if (!root.productPresetsSelectable && root.batteryType !== -1
                            && root.batteryType !== root.userDefinedBatteryType
                            && index >= 0 && index < root.productPresetDescription.length)
                        return root.productPresetDescription[index]
                    return ""
                }
            }
        }
    }

    DialogBatteryPresetSelection {
        id: builtInBatteryTypes
        objectName: "builtInBatteryTypes"
        title: qsTr("Built-in presets")
        model: root.productPresets
        onAccepted: {
            if (currentIndex < 0)
                return
            if (root._batteryTypeItem)
                root._batteryTypeItem.setValue(root.convertIndexToBatType(root.productPresets, currentIndex))
            root.presetSelected()
        }
    }

    // Accepted with nothing chosen (the device matched no preset), it writes
    // nothing at all, not even the user-defined type.
    DialogBatteryPresetSelection {
        id: batteryPresetSelection
        objectName: "batteryPresetSelection"
        title: qsTr("Battery presets")
        model: listModel
        onAccepted: root.applyPreset(currentIndex)
    }

    DialogInputText {
        id: createPresetDialog
        objectName: "createPresetDialog"
        width: 240
        title: qsTr("Create preset")
        placeholderText: qsTr("Preset name")
        textItem.maximumLength: 30
        onAccepted: root.createPreset(text)
    }

    VMessageDialog {
        id: messageDialog
        objectName: "presetMessageDialog"
        standardButtons: Dialog.Ok
    }

    Loader {
        id: dialogLoader

        readonly property var _stack: stackView

        active: false
        sourceComponent: DialogBatteryPresets {
            parent: dialogLoader._stack ? dialogLoader._stack : root
            width: root.width
            height: VStyle.windowHeight
            y: VStyle.windowHeight
            visible: false
            Behavior on y {
                YAnimator {
                    duration: 250
                    onRunningChanged: {
                        if (!running && dialogLoader.item && dialogLoader.item.y !== 0)
                            Qt.callLater(function () { dialogLoader.active = false })
                    }
                }
            }
            onClose: root.closeEditor()
            onSave: root.editorSaved(dialogLoader.item)
            onRemove: root.editorRemoved(dialogLoader.item)
        }
        onLoaded: {
            item.items = root.items
            item.batteryVoltageFactor = root.batteryVoltageFactor
            item.factoryPresetTailCurrentMultiplier = root.factoryPresetTailCurrentMultiplier
            item.presetsModel = listModel
            item.currentIndex = Math.max(0, root.currentPreset)
            item.y = 0
            item.visible = true
        }
    }
}
