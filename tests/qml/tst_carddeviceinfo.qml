import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "DialogPlacement.js" as DialogPlacement

// The device information card over a device service of the real item tree:
// switching the device's Bluetooth off for good only with the right code,
// the PV short-relay states, the custom-name limit in UTF-8 bytes, the
// firmware offered (also to a device with none, in its boot loader), the
// library that UPDATE opens for such a device, and the values that come from
// the device shown as text, never as markup.
Item {
    id: host
    width: 420
    height: 800

    readonly property string uid: "card.1"

    // The device page's data-item object, as far as the card reads it.
    property QtObject items: QtObject {
        property QtObject live_data: QtObject {
            property ZUdiItem resetPVShortRelay: ZUdiItem {
                bind: host.uid + "/ResetPVShort"
            }
        }
    }

    property var writes: []

    ZUdiItem {
        bind: host.uid + "/BleMode"
        onValueChanged: host.writes.push("mode=" + value)
    }
    ZUdiItem {
        bind: host.uid + "/BleOffRecoveryTime"
        onValueChanged: host.writes.push("recovery=" + value)
    }

    Component {
        id: cardComponent
        CardDeviceInfo {
            bindPrefix: host.uid
        }
    }

    // The window's page stack, which the card pushes the firmware library on.
    property alias stackView: pages
    VStackView {
        id: pages
        anchors.fill: parent
        z: -1
    }

    TestCase {
        name: "CardDeviceInfo"
        when: windowShown

        // The catalogue as the window hands it its table; the script library
        // is shared by the test files, so it gets its old state back.
        property var savedHelper: null

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function init() {
            TestTree.clear()
            TestTree.addService(uid)
            TestTree.produce(uid + "/ProductId", 0xA053)
            TestTree.produce(uid + "/Mgmt/Connection", "Bluetooth")
        }

        // The tree is shared by the test files: none of this file's devices
        // is left behind.
        function cleanup() {
            pages.clear(StackView.Immediate)
            TestTree.clear()
        }

        function makeCard() {
            var card = createTemporaryObject(cardComponent, host)
            verify(card)
            return card
        }

        // The user's road, by keys alone: Tab to the acknowledgement, Space
        // ticks it, Return answers the warning (it does not untick it); each
        // code is typed at once, straight after the Return before it, and
        // Return sends it. A wrong code asks again with the entry selected,
        // so the code typed next replaces it.
        function test_killBluetoothOnlyWithTheCode_data() {
            return [
                { tag: "right code", tries: ["code"], written: ["recovery=0", "mode=0"] },
                { tag: "wrong code, then the right one at once", tries: ["0000", "code"],
                  written: ["recovery=0", "mode=0"] },
                { tag: "code with blanks, then cancelled", tries: [" code "], written: [] },
                { tag: "cancelled", tries: [], written: [] },
            ]
        }

        function test_killBluetoothOnlyWithTheCode(data) {
            TestTree.produce(uid + "/Capabilities/HasBleModeSupport", 1)
            TestTree.produce(uid + "/Capabilities/HasBleOffRecoveryTime", 1)
            TestTree.produce(uid + "/Capabilities/BleOffRecoveryTimeZeroIsPermanent", 1)
            TestTree.produce(uid + "/BleMode", 1)
            TestTree.produce(uid + "/BleOffRecoveryTime", 30)
            var card = makeCard()
            var combo = findChild(card, "bleModeOptions")
            tryCompare(combo, "visible", true)
            compare(combo.currentIndex, 0)
            writes = []

            combo.activated(2)
            var warning = findChild(card, "killBluetoothDialog")
            // Not without the acknowledgement.
            verify(!warning.standardButton(Dialog.Ok).enabled)
            var box = findChild(warning, "acknowledgeBox")
            for (var tabs = 0; tabs < 12 && !box.activeFocus; ++tabs)
                keyClick(Qt.Key_Tab)
            verify(box.activeFocus, "Tab reaches the acknowledgement")
            keyClick(Qt.Key_Space)
            verify(box.checked)
            verify(warning.standardButton(Dialog.Ok).enabled)
            keyClick(Qt.Key_Return)
            verify(box.checked, "Return answers, it does not untick")
            var codeDialog = findChild(card, "killBluetoothCodeDialog")
            verify(codeDialog.visible)
            compare(codeDialog.code.length, 4)
            verify(codeDialog.description.indexOf(codeDialog.code) !== -1)
            compare(writes, [])

            for (var t = 0; t < data.tries.length; ++t) {
                var typed = data.tries[t].replace("code", codeDialog.code)
                for (var c = 0; c < typed.length; ++c)
                    keyClick(typed[c])
                compare(codeDialog.text, typed)
                keyClick(Qt.Key_Return)
            }
            var last = data.tries.length > 0 ? data.tries[data.tries.length - 1] : null
            if (last !== null && last !== "code") {
                tryCompare(codeDialog, "opened", true)
                var feedback = findChild(codeDialog, "codeFeedback")
                compare(feedback.opacity, 1)
                compare(DialogPlacement.fault(codeDialog, feedback), "")
            }
            if (last !== "code") {
                keyClick(Qt.Key_Escape)
                tryCompare(codeDialog, "opened", false)
                compare(combo.currentIndex, 0)
            }
            tryCompare(codeDialog, "visible", false)
            compare(writes, data.written)
        }

        function test_codeStaysForTheCardsLife() {
            var card = makeCard()
            var codeDialog = findChild(card, "killBluetoothCodeDialog")
            var first = codeDialog.code
            codeDialog.open()
            codeDialog.reject()
            compare(codeDialog.code, first)
            verify(Number(first) >= 1000 && Number(first) <= 9999)
        }

        function test_pvShortRelayStates_data() {
            return [
                { tag: "latched", value: 0x01, row: true, enabled: true, reset: true, warning: "Disconnect the PV array" },
                { tag: "battery out of range", value: 0x05, row: true, enabled: true, reset: false, warning: "out of range" },
                { tag: "still active", value: 0x09, row: true, enabled: true, reset: false, warning: "power cycled" },
                { tag: "reset requested", value: 0x07, row: true, enabled: false },
                { tag: "not latched", value: 0x00, row: false },
            ]
        }

        function test_pvShortRelayStates(data) {
            TestTree.produce(uid + "/ResetPVShort", data.value)
            var card = makeCard()
            var row = findChild(card, "protectionsRow")
            tryCompare(row, "visible", data.row)
            if (!data.row)
                return
            var button = findChild(row, "pvResetButton")
            compare(button.enabled, data.enabled)
            if (!data.enabled)
                return
            button.clicked()
            var dialog = findChild(card, "pvResetDialog")
            verify(dialog)
            tryCompare(dialog, "opened", true)
            verify(dialog.text.indexOf(data.warning) !== -1)
            var ok = dialog.standardButton(Dialog.Ok)
            compare(ok !== null, data.reset)
            if (!data.reset) {
                dialog.reject()
                return
            }
            verify(!ok.enabled)
            findChild(dialog, "pvAcknowledgeBox").checked = true
            verify(ok.enabled)
            compare(ok.text, "RESET")
            dialog.accept()
            tryCompare(items.live_data.resetPVShortRelay, "value", 0x07)
        }

        function test_customNameFitsTwentyBytes_data() {
            var emoji = "\uD83D\uDE00"
            return [
                { tag: "ascii", input: "abcdefghijklmnopqrstuvwxy", kept: "abcdefghijklmnopqrst" },
                { tag: "two-byte", input: "éééééééééé", kept: "éééééééééé" },
                { tag: "three-byte", input: "€€€€€€€€€€", kept: "€€€€€€" },
                { tag: "emoji", input: emoji + emoji + emoji + emoji + emoji + emoji, kept: emoji + emoji + emoji + emoji + emoji },
                { tag: "emoji cut whole", input: "abcdefghijklmnopqrs" + emoji, kept: "abcdefghijklmnopqrs" },
                { tag: "half a pair left by a length limit", input: "abc\uD83D", kept: "abc" },
            ]
        }

        function test_customNameFitsTwentyBytes(data) {
            TestTree.produce(uid + "/CustomName", "Old")
            var card = makeCard()
            var dialog = findChild(card, "customNameDialog")
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "Old")
            dialog.text = data.input
            compare(dialog.text, data.kept)
            dialog.reject()
        }

        // EDIT opens the dialog with the old name selected: typing replaces
        // it, also a name at the 20-byte limit, and Enter writes it.
        function test_customNameEditReplacesTheOldName_data() {
            return [
                { tag: "short", old: "Old" },
                { tag: "at the limit", old: "abcdefghijklmnopqrst" },
            ]
        }

        function test_customNameEditReplacesTheOldName(data) {
            TestTree.produce(uid + "/CustomName", data.old)
            TestTree.produce(uid + "/ProductId", 0xA042)
            var card = makeCard()
            var button = findChild(card, "editNameButton")
            tryVerify(function () { return button.visible })
            var dialog = findChild(card, "customNameDialog")
            mouseClick(button)
            tryCompare(dialog, "opened", true)
            verify(dialog.textItem.activeFocus)
            tryCompare(dialog.textItem, "selectedText", data.old)
            TestTree.clearWrites()
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_O)
            compare(dialog.text, "bo")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            tryVerify(function () {
                return TestTree.writes().some(function (w) {
                    return w.uid === uid + "/CustomName" && w.value === "bo"
                })
            })
        }

        function test_deviceTextIsNotMarkup() {
            TestTree.produce(uid + "/CustomName", "<b>Boat</b>")
            TestTree.produce(uid + "/Serial", "HQ<i>1</i>")
            var card = makeCard()
            tryCompare(findChild(card, "customNameRow"), "description", "&lt;b&gt;Boat&lt;/b&gt;")
            compare(findChild(card, "serialRow").description, "HQ&lt;i&gt;1&lt;/i&gt;")
        }

        // The dialog comes at every press, with the device's address and
        // key as the other phone needs them.
        function test_encryptionDataOnEveryShow() {
            TestTree.produce(uid + "/BleAdvertisementMode", 1)
            TestTree.produce(uid + "/BleMacAddress", [0xC0, 0xFF, 0xEE, 0x12, 0x34, 0x0A])
            TestTree.produce(uid + "/BleExtraAdvertisementKey",
                             [0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF])
            var card = makeCard()
            var row = findChild(card, "encryptionRow")
            tryVerify(function () { return row.item && row.item.visible })
            var button = findChild(row.item, "showEncryptionButton")
            var loader = findChild(card, "encryptionDialogLoader")
            for (var round = 0; round < 2; ++round) {
                mouseClick(button)
                tryVerify(function () { return loader.item && loader.item.opened })
                compare(loader.item.macAddress, "c0ffee12340a")
                compare(loader.item.encryptionKey, "00112233445566778899aabbccddeeff")
                compare(loader.item.title, "Instant readout encryption data")
                loader.item.close()
                tryCompare(loader.item, "visible", false)
            }
        }

        // A device found in its boot loader runs no application: its version
        // reads as none (serial), or it says so itself (Bluetooth).
        function test_firmwareOffer_data() {
            const noFirmware = "This product has no firmware. Update it to use it again."
            return [
                { tag: "none offered", to: 0xFFFFFF, button: "Manual update", status: "This is the latest version!" },
                { tag: "offered the running one", to: 0x000163, button: "Manual update", status: "This is the latest version!" },
                { tag: "newer offered", to: 0x000165, button: "Update", status: "v1.65 available to update" },
                { tag: "no application, none offered", firmware: 0xFFFFFF, to: 0xFFFFFF, button: "Update",
                  status: noFirmware, row: "None" },
                { tag: "no application, newer offered", firmware: 0xFFFFFF, to: 0x000165, button: "Update",
                  status: "v1.65 available to update", row: "None" },
                { tag: "in its boot loader, no version", boot: true, button: "Update", status: noFirmware, row: "None" },
                { tag: "boot loader left", boot: false, to: 0xFFFFFF, button: "Manual update",
                  status: "This is the latest version!" },
                // The older dongle is always due one: none offered means the
                // program lacks its image, and the page says so.
                { tag: "older dongle, none offered", product: 0xA184, to: 0xFFFFFF, button: "Manual update",
                  status: "The update this product needs is not included in this program." },
                { tag: "older dongle, its update offered", product: 0xA184, to: 0x000200, button: "Update",
                  status: "v2.00 available to update" },
                { tag: "newer dongle, none offered", product: 0xA183, to: 0xFFFFFF, button: "Manual update",
                  status: "This is the latest version!" },
            ]
        }

        function test_firmwareOffer(data) {
            if (data.product !== undefined)
                TestTree.produce(uid + "/ProductId", data.product)
            if (data.boot === undefined || data.boot === false)
                TestTree.produce(uid + "/FirmwareVersion", data.firmware === undefined ? 0x000163 : data.firmware)
            if (data.boot !== undefined)
                TestTree.produce(uid + "/inBootloader", data.boot)
            if (data.to !== undefined)
                TestTree.produce(uid + "/Update/ToVersion", data.to)
            var card = makeCard()
            var button = findChild(card, "updateButton")
            tryCompare(button, "visible", true)
            compare(button.text, data.button)
            compare(findChild(card, "firmwareStatus").text, data.status)
            compare(findChild(card, "firmwareRow").description, data.row === undefined ? "v1.63" : data.row)
        }

        // UPDATE opens the firmware library, which must know that the device
        // has no firmware: its empty list then offers a file instead of
        // calling the device up to date.
        function test_updateOpensLibraryOfADeviceWithoutFirmware_data() {
            return [
                { tag: "in its boot loader", boot: true, none: true,
                  says: "Your product has no firmware, and the library holds none for it. Choose its firmware file to install it again." },
                { tag: "no application version", firmware: 0xFFFFFF, none: true,
                  says: "Your product has no firmware, and the library holds none for it. Choose its firmware file to install it again." },
                { tag: "running its firmware", firmware: 0x000163, to: 0x000165, none: false,
                  says: "Your product is already running the latest firmware version." },
            ]
        }

        function test_updateOpensLibraryOfADeviceWithoutFirmware(data) {
            TestTree.produce(uid + "/ProductId", 0xA3B0)
            TestTree.produce(uid + "/Mgmt/Connection", "Serial")
            if (data.boot)
                TestTree.produce(uid + "/inBootloader", true)
            else
                TestTree.produce(uid + "/FirmwareVersion", data.firmware)
            if (data.to !== undefined)
                TestTree.produce(uid + "/Update/ToVersion", data.to)
            var card = makeCard()
            var button = findChild(card, "updateButton")
            tryCompare(button, "visible", true)
            mouseClick(button)
            tryVerify(function () { return pages.depth === 1 }, 3000, "the library is pushed")
            var library = pages.currentItem
            compare(library.productHasNoFirmware, data.none)
            var note = findChild(library, "emptyNote")
            tryVerify(function () { return note.visible }, 3000, "the empty library's note shows")
            compare(findChild(library, "emptyNoteText").text, data.says)
        }

        function test_productIdLabel_data() {
            return [
                { tag: "short", id: 0x1A, text: "001A" },
                { tag: "four digits", id: 0xA04C, text: "A04C" },
                { tag: "five digits", id: 0x1A04C, text: "1A04C" },
            ]
        }

        function test_productIdLabel(data) {
            TestTree.produce(uid + "/ProductId", data.id)
            var card = makeCard()
            tryCompare(findChild(card, "productIdLabel"), "text", data.text)
        }
    }
}
