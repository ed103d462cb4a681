import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The saved product passwords page over a stand-in PIN store that hands out
// one password at a time, as the real one does, and a platform stand-in that
// records what would reach the clipboard.
TestCase {
    id: testCase
    name: "SavedPasswordsPage"
    width: 600
    height: 800
    when: windowShown

    readonly property Item host: parent

    QtObject {
        id: fakePins
        property var productsPin: ["1/2/26 10:00;HQ2201AB001", "1/3/26 11:00;HQ2201XY002",
            "1/4/26 12:00;hq2301ab003"]
        property var pins: ({ "HQ2201AB001": "00001234", "HQ2201XY002": "87654321",
                              "hq2301ab003": "00000007" })
        property bool synchronising: false
        property bool keychainAvailable: true
        property string statusString: ""
        property int syncs: 0
        property var asked: []
        function pinText(serial) {
            asked = asked.concat([serial])
            return pins[serial] || ""
        }
        function syncQPN() { ++syncs }
    }

    QtObject {
        id: fakePortal
        property bool isSignedIntoQpn: false
    }

    QtObject {
        id: fakePlatform
        property var copied: []
        property var secrets: []
        function shareText(text) { copied = copied.concat([text]) }
        function shareSecret(text) { secrets = secrets.concat([text]) }
    }

    Component {
        id: pageComponent
        PageSettingsSavedProductPasswords {
            width: testCase.width
            height: testCase.height
            pinStore: fakePins
            portal: fakePortal
            platform: fakePlatform
        }
    }

    function initTestCase() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        fakePins.asked = []
        fakePins.syncs = 0
        fakePins.statusString = ""
        fakePins.keychainAvailable = true
        fakePortal.isSignedIntoQpn = false
        fakePlatform.copied = []
        fakePlatform.secrets = []
    }

    function rows(page) {
        const out = []
        const list = page.list
        for (let i = 0; i < list.children.length; ++i) {
            const row = list.children[i]
            if (row.objectName === "passwordRow")
                out.push(row)
        }
        return out.sort((a, b) => a.index - b.index)
    }

    function shownSerials(page) {
        return rows(page).filter(r => r.visible).map(r => r.serial)
    }

    function test_rowsAndSearch_data() {
        return [
            { tag: "no search", search: "", serials: ["HQ2201AB001", "HQ2201XY002", "hq2301ab003"] },
            { tag: "any case", search: "ab", serials: ["HQ2201AB001", "hq2301ab003"] },
            { tag: "upper case search", search: "XY", serials: ["HQ2201XY002"] },
            { tag: "date is not searched", search: "1/3", serials: [] },
            { tag: "no match", search: "ZZ", serials: [] }
        ]
    }

    function test_rowsAndSearch(data) {
        const page = createTemporaryObject(pageComponent, host)
        page.searchField.text = data.search
        compare(shownSerials(page), data.serials)
        page.searchField.text = ""
        compare(shownSerials(page).length, 3)
        // The list never asks for a password by itself.
        compare(fakePins.asked, [])
    }

    function test_searchTakesTwelveCharacters() {
        const page = createTemporaryObject(pageComponent, host)
        page.searchField.forceActiveFocus()
        for (const c of "HQ2201AB00129")
            keyClick(c)
        compare(page.searchField.text, "HQ2201AB0012")
    }

    // The eye asks the store for that one password, shown with its zeros.
    function test_revealAndCopy() {
        const page = createTemporaryObject(pageComponent, host)
        const row = rows(page)[0]
        tryVerify(function () { return rows(page)[2].y > rows(page)[1].y })
        mouseClick(findChild(row, "revealIcon"))
        const dialog = page.dialogViewPin
        tryVerify(function () { return dialog.opened })
        compare(fakePins.asked, ["HQ2201AB001"])
        compare(dialog.serial, "HQ2201AB001")
        compare(findChild(findChild(dialog.contentItem, "pinLine"), "valueLabel").text, "00001234")

        const pinLine = findChild(dialog.contentItem, "pinLine")
        mouseClick(findChild(pinLine, "copyIcon"))
        compare(fakePlatform.secrets, ["00001234"])
        compare(fakePlatform.copied, [])
        verify(pinLine.toolTipVisible)
        const serialLine = findChild(dialog.contentItem, "serialLine")
        mouseClick(findChild(serialLine, "copyIcon"))
        compare(fakePlatform.copied, ["HQ2201AB001"])
        tryVerify(function () { return !pinLine.toolTipVisible }, 4000)

        // Only OK closes it.
        keyClick(Qt.Key_Escape)
        verify(dialog.opened)
        dialog.accept()
        tryVerify(function () { return !dialog.visible })
    }

    function test_cardFollowsTheStoreAndTheAccount() {
        const page = createTemporaryObject(pageComponent, host)
        const title = findChild(page, "cardTitle")
        compare(title.text, "Settings password saved to local database")
        // Without a keychain the store keeps passwords for the run only.
        fakePins.keychainAvailable = false
        compare(title.text, "Settings password kept until TamseloConnect closes")
        // The account keeps them all the same.
        fakePortal.isSignedIntoQpn = true
        compare(title.text, "Settings password saved to QPN")
        verify(findChild(page, "cardText").text.endsWith("\n"))
        fakePins.statusString = "Synchronised. Next sync in 5s"
        verify(findChild(page, "cardText").text.endsWith("\nSynchronised. Next sync in 5s"))
        mouseClick(findChild(page, "syncArea"))
        compare(fakePins.syncs, 1)
    }

    function test_emptyListKeepsThePage() {
        const saved = fakePins.productsPin
        const page = createTemporaryObject(pageComponent, host)
        fakePins.productsPin = []
        compare(rows(page).length, 0)
        verify(findChild(page, "headerRow").visible)
        verify(page.searchField.visible)
        fakePins.productsPin = saved
        compare(rows(page).length, 3)
    }
}
