import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The cellular gateway's SIM card page on a gateway of the test tree: which
// PIN lengths are written, that the PIN field is masked and empty each time,
// and the APN field's rule.
TestCase {
    id: testCase
    name: "GatewaySimCard"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.strevin.ble_7"
    readonly property Item host: parent
    property var items: null

    Component {
        id: itemSetComponent
        ZUdiItemsStrevin {}
    }
    Component {
        id: pageComponent
        PageSettingsZJSimCard {
            width: 480
            height: 800
        }
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(service + "/Cellular/SimPin", "")
        TestTree.produce(service + "/Cellular/Apn", "iot.example")
        TestTree.produce(service + "/Cellular/Status", 3)
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function makePage() {
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var page = createTemporaryObject(pageComponent, host, { items: items, bindPrefix: service })
        verify(page)
        TestTree.clearWrites()
        return page
    }

    function test_pinLength_data() {
        return [
            { tag: "3 digits", pin: "123", written: false },
            { tag: "4 digits", pin: "1234", written: true },
            { tag: "15 digits", pin: "123456789012345", written: true },
            { tag: "16 digits", pin: "1234567890123456", written: false }
        ]
    }

    function test_pinLength(data) {
        var page = makePage()
        var dialog = findChild(page, "pinDialog")
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.text, "")
        compare(dialog.textItem.echoMode, TextInput.Password)
        dialog.text = data.pin
        compare(dialog.description === "", data.written)
        dialog.accept()
        tryCompare(dialog, "visible", false)
        compare(dialog.text, "")
        var result = findChild(page, "pinResultDialog")
        if (data.written) {
            compare(TestTree.writes(), [{ "uid": service + "/Cellular/SimPin", "value": data.pin }])
            verify(!result.visible)
        } else {
            compare(TestTree.writes().length, 0)
            tryCompare(result, "opened", true)
            // Ok asks again, with an empty field.
            result.accept()
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "")
            dialog.reject()
        }
    }

    function test_pinDigitsOnlyAndApn() {
        var page = makePage()
        var pin = findChild(page, "pinDialog")
        pin.open()
        tryCompare(pin, "opened", true)
        pin.textItem.forceActiveFocus()
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_2)
        compare(pin.text, "12")
        pin.reject()
        tryCompare(pin, "visible", false)

        var apn = findChild(page, "apnDialog")
        apn.open()
        tryCompare(apn, "opened", true)
        compare(apn.text, "iot.example")
        apn.textItem.forceActiveFocus()
        apn.textItem.selectAll()
        // A label cannot start with a hyphen: the key is refused.
        keyClick(Qt.Key_Minus)
        compare(apn.text, "iot.example")
        apn.text = "m2m.harbour-net"
        apn.accept()
        compare(TestTree.writes(), [{ "uid": service + "/Cellular/Apn", "value": "m2m.harbour-net" }])
        compare(findChild(findChild(page, "cellularStatusRow"), "valueLabel").text, "Connected")
    }

    // A name at its length limit is drawn in the theme's error colour,
    // typed up to the limit as a user types it.
    function test_apnLimitDrawnAsError_data() {
        return [
            { tag: "light", theme: 1, error: VStyle.lightErrorTextColor },
            { tag: "dark", theme: 2, error: VStyle.darkErrorTextColor },
        ]
    }
    function test_apnLimitDrawnAsError(data) {
        VStyle.themeMode = data.theme
        var page = makePage()
        var apn = findChild(page, "apnDialog")
        apn.open()
        tryCompare(apn, "opened", true)
        verify(apn.textItem.activeFocus)
        apn.text = "a".repeat(78)
        apn.textItem.cursorPosition = 78
        keyClick(Qt.Key_B)
        compare(apn.text.length, 79)
        verify(Qt.colorEqual(apn.textItem.color, VStyle.normalTextColor))
        keyClick(Qt.Key_C)
        compare(apn.text.length, 80)
        verify(Qt.colorEqual(apn.textItem.color, data.error), String(apn.textItem.color))
        compare(apn.description, "APN names are limited to 80 characters")
        keyClick(Qt.Key_Escape)
        tryCompare(apn, "visible", false)
        compare(TestTree.writes(), [])
    }
}
