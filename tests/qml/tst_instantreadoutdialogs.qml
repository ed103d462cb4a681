import QtCore
import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.settings
import qml

// The two instant-readout dialogs of a Bluetooth device: the offer to
// switch the readout on, whose "don't ask again" reaches the settings file,
// and the encryption data, which reaches the clipboard only on request.
Item {
    id: top
    width: 480
    height: 700

    readonly property string service: "com.test.announce"
    // Below this run's own configuration folder.
    readonly property string settingsFile: String(StandardPaths.writableLocation(StandardPaths.ConfigLocation))
                                           .replace(/^file:\/\//, "") + "/announce-" + Date.now() + ".conf"

    // What the device page gives the dialog by name.
    readonly property QtObject items: QtObject {
        readonly property QtObject common: QtObject {
            readonly property ZUdiItem serialNumber: ZUdiItem { bind: Utils.path(top.service, "/Serial") }
        }
        readonly property QtObject ble_advertisement: QtObject {
            readonly property ZUdiItem bleAdvertisementMode: ZUdiItem {
                bind: Utils.path(top.service, "/BleAdvertisementMode")
            }
        }
    }
    property Settings settings: null

    Component {
        id: settingsComponent
        Settings { fileName: top.settingsFile }
    }

    Component {
        id: announceComponent
        DialogAnnounceBroadcastFeature {}
    }

    // Records what goes to the clipboard, and how.
    QtObject {
        id: recordingPlatform
        property var plain: []
        property var secrets: []
        function copyText(text) { plain = plain.concat([text]) }
        function shareSecret(text) { secrets = secrets.concat([text]) }
    }

    Component {
        id: encryptionComponent
        EncryptionDataDialog {
            platform: recordingPlatform
            macAddress: "c0ffee123456"
            encryptionKey: "00112233445566778899aabbccddeeff"
            warningMessage1: "Only share this data with people you trust."
            warningMessage2: "Please note that the Instant Readout encryption key will change when the Bluetooth PIN code is changed/reset."
        }
    }

    TestCase {
        name: "InstantReadoutDialogs"
        when: windowShown

        function initTestCase() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
            TestTree.produce(Utils.path(top.service, "/Serial"), "HQ2244ABCDE")
            TestTree.produce(Utils.path(top.service, "/BleAdvertisementMode"), 0)
            top.settings = createTemporaryObject(settingsComponent, top)
            tryVerify(() => top.items.common.serialNumber.valid)
        }

        function cleanupTestCase() {
            TestTree.clear()
        }

        function fileText() {
            const request = new XMLHttpRequest()
            request.open("GET", "file://" + top.settingsFile, false)
            request.send()
            return request.responseText
        }

        function openAnnounce() {
            const dialog = createTemporaryObject(announceComponent, top)
            dialog.open()
            tryCompare(dialog, "opened", true)
            // Its layouts place the box and the buttons before the next
            // frame, which a loaded machine can hold back.
            waitForRendering(dialog.contentItem)
            return dialog
        }

        function shoot(item, name) {
            if (ShotsDir === "")
                return
            // The window's picture at the item, popups included.
            grabImage(item).save(ShotsDir + "/" + name + ".png")
        }

        function test_choices_data() {
            return [
                { tag: "don't enable, box ticked", tick: true, button: "notNowButton", stored: true, writes: [] },
                { tag: "don't enable, box not ticked", tick: false, button: "notNowButton", stored: false, writes: [] },
                { tag: "enable with the box ticked", tick: true, button: "enableButton", stored: false, writes: [1] }
            ]
        }

        function test_choices(data) {
            TestTree.clearWrites()
            const dialog = openAnnounce()
            compare(dialog.title, "Instant readout")
            verify(!dialog.dontAskAgain.checked, "not ticked when it opens")
            if (data.tick)
                mouseClick(findChild(dialog.contentItem, "dontAskAgain"))
            compare(dialog.dontAskAgain.checked, data.tick)
            mouseClick(findChild(dialog.footer, data.button))
            tryCompare(dialog, "visible", false)
            compare(TestTree.writes().map(w => w.value), data.writes)
            const key = "stopAnnounceBroadcastDataFeat/HQ2244ABCDE"
            // A store opened afresh, as after a restart, and the file itself.
            const again = createTemporaryObject(settingsComponent, top)
            const stored = again.value(key, false)
            compare(stored === true || stored === "true", data.stored)
            compare(fileText().indexOf("HQ2244ABCDE=true") !== -1, data.stored, fileText())
            if (data.stored) {
                again.setValue(key, false)
                again.sync()
            }
        }

        function test_copiesOnlyOnRequest() {
            recordingPlatform.plain = []
            recordingPlatform.secrets = []
            const dialog = createTemporaryObject(encryptionComponent, top)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const mac = findChild(dialog.contentItem, "macField")
            const key = findChild(dialog.contentItem, "keyField")
            compare(mac.text, "c0ffee123456")
            compare(key.text, "00112233445566778899aabbccddeeff")

            // Entering a field copies nothing.
            const keyText = findChild(key, "valueField")
            mouseClick(keyText)
            tryVerify(() => keyText.activeFocus)
            keyText.selectAll()
            compare(recordingPlatform.plain.length + recordingPlatform.secrets.length, 0)

            mouseClick(findChild(key, "copyButton"))
            compare(recordingPlatform.secrets, ["00112233445566778899aabbccddeeff"])
            compare(recordingPlatform.plain, [], "the key never goes out as plain text")
            tryCompare(key.toolTip, "visible", true)
            compare(key.toolTip.text, "Value copied to the clipboard")
            tryCompare(key.toolTip, "visible", false, 3000)

            mouseClick(findChild(mac, "copyButton"))
            compare(recordingPlatform.plain, ["c0ffee123456"])

            dialog.startFocus = true
            dialog.close()
            tryCompare(dialog, "visible", false)
            verify(!dialog.startFocus)
        }

        function test_pictures() {
            if (ShotsDir === "")
                skip("no pictures asked for")
            for (const dark of [false, true]) {
                VStyle.themeMode = dark ? 2 : 1
                const announce = openAnnounce()
                wait(900)
                shoot(top, "instantreadout-announce-" + (dark ? "dark" : "light"))
                announce.close()
                tryCompare(announce, "visible", false)
                const encryption = createTemporaryObject(encryptionComponent, top)
                encryption.open()
                tryCompare(encryption, "opened", true)
                wait(900)
                shoot(top, "instantreadout-encryption-" + (dark ? "dark" : "light"))
                encryption.close()
                tryCompare(encryption, "visible", false)
            }
            VStyle.themeMode = 0
        }
    }
}
