import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import qml

// The setting rows and the information card rows settle in one layout pass
// whatever width they get: a page that is still being sized hands them no
// room (or less than their margins) while their texts arrive, and the rows
// must neither loop nor keep a stale wrap once the page has its width. With
// TC_SHOTS_DIR (under xvfb-run) a few rows as a settings page shows them are
// saved in both themes.
Item {
    id: host
    width: 900
    height: 900

    // The placing page's names, as a device page provides them.
    property var items: null
    property var stackView: null

    Component {
        id: infoComponent
        ColumnLayout {
            property alias row: info
            spacing: 0
            DelegateProductInfo {
                id: info
                name: "Bootloader"
                ButtonFlat {
                    text: "RESET"
                }
            }
        }
    }

    Component {
        id: settingComponent
        Column {
            property alias row: setting
            SettingItemSwitch {
                id: setting
                name: "Charger"
            }
        }
    }

    // A settings page's look at a phone's width: the rows as a person sees
    // them once laid out.
    Component {
        id: pageComponent
        Rectangle {
            width: 480
            height: 640
            color: VStyle.backgroundPrimaryColor
            Column {
                width: parent.width
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    DelegateProductInfo {
                        name: "Product"
                        description: "Smart charger 12|30"
                    }
                    DelegateProductInfo {
                        name: "Firmware version"
                        description: "v3.10 beta 12"
                        ButtonFlat {
                            text: "RESET"
                        }
                    }
                }
                SettingItemSwitch {
                    name: "Charger enabled"
                    description: "Turns the charger off and on; the battery is not charged while it is off"
                }
                SettingItemText {
                    name: "Maximum charge current of the battery bank"
                    text: "30 A"
                }
                SettingItemSwitch {
                    name: "Low temperature cut-off"
                }
            }
        }
    }

    TestCase {
        name: "RowSettle"
        when: windowShown

        readonly property var texts: ["v1.04", "v1.04.23 beta", "Charger enabled",
            "Maximum charge current of the battery bank",
            "A much longer text that wraps over a line or two, or three on a narrow page, in the row"]

        function make(data, width) {
            const box = createTemporaryObject(data.kind === "info" ? infoComponent : settingComponent,
                                              host, { width: width })
            verify(box)
            waitForItemPolished(box)
            return box
        }

        function setText(data, box, text) {
            if (data.kind === "info") {
                box.row.description = text
            } else {
                box.row.name = text
                box.row.description = text.length > 20 ? text : ""
            }
        }

        // The row's labels that wrap, wherever they sit.
        function wrappingLabels(item) {
            let found = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.wrapMode !== undefined && child.wrapMode !== Text.NoWrap && child.visible)
                    found.push(child)
                found = found.concat(wrappingLabels(child))
            }
            return found
        }

        function cleanupTestCase() {
            VStyle.themeMode = 0
        }

        function test_shots_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }

        // Saved only when TC_SHOTS_DIR names a folder (run under xvfb-run).
        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            const page = createTemporaryObject(pageComponent, host)
            waitForItemPolished(page)
            wait(300)
            let done = false
            let ok = false
            page.grabToImage(function (result) {
                ok = result.saveToFile(TestShotsDir + "/rowsettle-" + data.tag + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        function test_textsWhileTheRowHasNoRoom_data() {
            return [{ tag: "information row", kind: "info" }, { tag: "setting row", kind: "setting" }]
        }

        // Texts arrive while the row is narrower than its margins, then the
        // page gets its width.
        function test_textsWhileTheRowHasNoRoom(data) {
            failOnWarning(/Polish loop/)
            for (let t = 0; t < texts.length; ++t) {
                for (let narrow = 0; narrow <= 48; ++narrow) {
                    const box = make(data, narrow)
                    setText(data, box, texts[t])
                    waitForItemPolished(box.row.children[0])
                    box.width = 400
                    waitForItemPolished(box.row.children[0])
                    // Laid out for the width the row has now, not the one
                    // the texts came at.
                    const labels = wrappingLabels(box.row)
                    verify(labels.length > 0)
                    for (let i = 0; i < labels.length; ++i) {
                        compare(labels[i].width, labels[i].parent.width)
                        if (labels[i].text.length < 20)
                            compare(labels[i].lineCount, 1)
                    }
                    box.destroy()
                }
            }
        }
    }
}
