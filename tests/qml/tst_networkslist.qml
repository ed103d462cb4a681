import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The list of stored Bluetooth networks over the program's network-key store
// on a real product store file: choosing, removing and what OK hands back.
TestCase {
    id: testCase
    name: "NetworksList"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    readonly property string keyA: "00112233445566778899aabbccddeeff"
    readonly property string keyB: "f0e1d2c3b4a5968778695a4b3c2d1e0f"

    Component {
        id: dialogComponent
        DialogDaRaruzNetworksList {}
    }

    SignalSpy {
        id: selected
        signalName: "networkSelected"
    }

    function clearStore() {
        const networks = NetworkKeyStore.getNetworks()
        for (let i = 0; i < networks.length; ++i)
            verify(NetworkKeyStore.deleteNetwork(networks[i].networkId))
        compare(NetworkKeyStore.getNetworks().length, 0)
    }

    function init() {
        clearStore()
    }

    function cleanupTestCase() {
        clearStore()
    }

    function bytes(value) {
        return Array.prototype.slice.call(new Uint8Array(value))
    }

    function openDialog() {
        const dialog = createTemporaryObject(dialogComponent, host)
        selected.clear()
        selected.target = dialog
        dialog.open()
        tryVerify(() => dialog.opened)
        return dialog
    }

    function list(dialog) {
        return findChild(dialog, "networksList")
    }

    function row(dialog, index) {
        const view = list(dialog)
        view.forceLayout()
        return view.itemAtIndex(index)
    }

    function labels(dialog) {
        const out = []
        const view = list(dialog)
        view.forceLayout()
        for (let i = 0; i < view.count; ++i)
            out.push(findChild(view.itemAtIndex(i), "label").text)
        return out
    }

    function paneShown(dialog, index) {
        return findChild(row(dialog, index), "confirmPane").shown
    }

    function pressOk(dialog) {
        mouseClick(dialog.standardButton(Dialog.Ok))
        tryVerify(() => !dialog.visible)
    }

    function test_emptyStoreOkEmitsNothing() {
        const dialog = openDialog()
        compare(list(dialog).count, 0)
        compare(dialog.currentIndex, -1)
        pressOk(dialog)
        compare(selected.count, 0)
    }

    // Two networks of one name are told apart by their ids; OK hands back the
    // chosen row's id and key as bytes and its name.
    function test_chooseAndOk() {
        verify(NetworkKeyStore.syncNetwork("3c4d", keyB, "Boat"))
        verify(NetworkKeyStore.syncNetwork("1a2b", keyA, "Boat"))
        verify(NetworkKeyStore.syncNetwork("0f0f", keyA, "Anchor"))
        const dialog = openDialog()
        compare(labels(dialog), ["Anchor (0f0f)", "Boat (1a2b)", "Boat (3c4d)"])
        compare(dialog.currentIndex, 0)
        verify(findChild(row(dialog, 0), "radio").checked)

        mouseClick(findChild(row(dialog, 2), "label"))
        compare(dialog.currentIndex, 2)
        verify(!findChild(row(dialog, 0), "radio").checked)
        verify(findChild(row(dialog, 2), "radio").checked)
        pressOk(dialog)
        compare(selected.count, 1)
        compare(bytes(selected.signalArguments[0][0]), [0x3c, 0x4d])
        compare(bytes(selected.signalArguments[0][1]),
                [0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87,
                 0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f])
        compare(selected.signalArguments[0][2], "Boat")

        // Each opening starts at the first row again; Cancel hands back nothing.
        dialog.open()
        tryVerify(() => dialog.opened)
        compare(dialog.currentIndex, 0)
        mouseClick(dialog.standardButton(Dialog.Cancel))
        tryVerify(() => !dialog.visible)
        compare(selected.count, 1)
    }

    // A long name wraps onto more lines: its row grows to show all of them.
    function test_longNameShownWhole() {
        verify(NetworkKeyStore.syncNetwork("1a2b", keyA, "The cabin by the lake with a rather long network name that wraps"))
        const dialog = openDialog()
        const shown = row(dialog, 0)
        const label = findChild(shown, "label")
        verify(label.lineCount > 2)
        verify(label.y >= 0 && label.y + label.height <= shown.height,
               "label " + label.y + "+" + label.height + " in a row of " + shown.height)
    }

    // The pane belongs to the current row only; cancel keeps the network,
    // confirm removes it from the store and the list, down to an empty list.
    function test_remove() {
        verify(NetworkKeyStore.syncNetwork("1a2b", keyA, "Boat"))
        verify(NetworkKeyStore.syncNetwork("3c4d", keyB, "Van"))
        const dialog = openDialog()

        mouseClick(findChild(row(dialog, 1), "deleteArea"))
        compare(dialog.currentIndex, 1)
        verify(paneShown(dialog, 1))
        mouseClick(findChild(row(dialog, 0), "radio"))
        compare(dialog.currentIndex, 0)
        verify(!paneShown(dialog, 1))

        mouseClick(findChild(row(dialog, 0), "deleteArea"))
        verify(paneShown(dialog, 0))
        const firstRow = row(dialog, 0)
        tryVerify(() => findChild(firstRow, "confirmPane").x === 0)
        mouseClick(findChild(firstRow, "cancelRemove"))
        verify(!paneShown(dialog, 0))
        compare(NetworkKeyStore.getNetworks().length, 2)

        mouseClick(findChild(row(dialog, 1), "deleteArea"))
        const secondRow = row(dialog, 1)
        tryVerify(() => findChild(secondRow, "confirmPane").x === 0)
        mouseClick(findChild(secondRow, "confirmRemove"))
        compare(labels(dialog), ["Boat (1a2b)"])
        compare(dialog.currentIndex, 0)
        verify(!paneShown(dialog, 0))
        compare(NetworkKeyStore.checkNetworkExists("3c4d"), false)
        compare(ProductDB.checkNetworkExists("3c4d"), false)
        verify(ProductDB.checkNetworkExists("1a2b"))

        dialog.askRemove(0)
        dialog.confirmRemove(0)
        compare(list(dialog).count, 0)
        compare(dialog.currentIndex, -1)
        pressOk(dialog)
        compare(selected.count, 0)
    }
}
