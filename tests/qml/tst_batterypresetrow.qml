import QtQuick
import QtTest
import qml

// What the battery preset row shows for the device's battery type: the
// factory default, a rotary-switch position with its battery kinds, a
// built-in type chosen in the application, or user-defined values.
TestCase {
    id: testCase
    name: "BatteryPresetRow"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    property bool connected: true

    Component {
        id: itemComponent
        ZUdiItem {}
    }

    Component {
        id: rowComponent
        SettingItemBatteryPresets {
            width: 480
            name: "Battery preset"
        }
    }

    Component {
        id: presetsComponent
        ListModel {
            ListElement { name: "Normal" }
            ListElement { name: "Normal + recondition" }
            ListElement { name: "High" }
        }
    }

    function itemWith(value) {
        var item = createTemporaryObject(itemComponent, testCase)
        if (value !== undefined) {
            item.value = value
            item.valid = true
        }
        return item
    }

    function test_shown_data() {
        return [
            { tag: "factory default", type: 1, rotary: 0, button: "Factory default", info: true,
                infoTitle: "Factory default", firstEnabled: false },
            { tag: "rotary position", type: 3, rotary: 1, button: "Rotary switch", info: true,
                infoTitle: "Position 2", infoText: 2, firstEnabled: false },
            { tag: "user defined", type: 255, rotary: 0, button: "User defined", info: false, firstEnabled: true },
            { tag: "no type yet", type: undefined, rotary: 0, button: "User defined", info: false,
                firstEnabled: true },
            { tag: "built-in by position", type: 2, rotary: 0, selectable: true, factoryDefault: -1,
                button: "High", info: false, firstEnabled: true },
            { tag: "selectable without type", type: undefined, rotary: 0, selectable: true, factoryDefault: -1,
                button: "User defined", info: false, firstEnabled: true },
        ]
    }

    function test_shown(data) {
        var items = {
            battery_settings: { batteryType: itemWith(data.type) },
            capabilities: { hasRotaryEncoder: itemWith(data.rotary) }
        }
        var props = { items: items }
        if (data.selectable) {
            props.productPresetsSelectable = true
            props.productPresets = createTemporaryObject(presetsComponent, testCase)
        }
        if (data.factoryDefault !== undefined)
            props.factoryDefaultValue = data.factoryDefault
        var row = createTemporaryObject(rowComponent, host, props)
        compare(row.buttonText(), data.button)
        compare(findChild(row, "presetButtonLabel").text, data.button)
        var infoTitle = findChild(row, "infoTitle")
        compare(infoTitle.parent.parent.parent.shown, data.info)
        if (data.infoTitle !== undefined)
            compare(infoTitle.text, data.infoTitle)
        if (data.infoText !== undefined)
            compare(findChild(row, "infoText").text, row.productPresetDescription[data.infoText])
        compare(findChild(row, "firstEntry").enabled, data.firstEnabled)
    }
}
