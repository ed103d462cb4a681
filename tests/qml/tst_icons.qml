import QtQuick
import QtQuick.Controls
import QtTest
import qml

TestCase {
    id: testCase
    name: "Icons"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component { id: iconComponent; IconFont {} }
    Component { id: vButtonComponent; VButton { text: "Go" } }
    Component { id: flatButtonComponent; FlatButton { visible: true; iconName: "check" } }
    Component { id: plainFlatComponent; FlatButton {} }
    Component { id: buttonFlatComponent; ButtonFlat {} }
    Component {
        id: badgeHost
        Item {
            width: 40
            height: 40
            property alias badge: badge
            VBadge { id: badge; visible: true }
        }
    }

    function cleanup() {
        VStyle.themeMode = 0
    }

    function findChild(item, test) {
        for (var i = 0; i < item.children.length; ++i) {
            var c = item.children[i]
            if (test(c))
                return c
            var found = findChild(c, test)
            if (found)
                return found
        }
        return null
    }

    function test_table() {
        var keys = Object.keys(Fonticons.map)
        compare(keys.length, 933)
        compare(keys[0], "3d_rotation")
        compare(keys[931], "zoom_out_map")
        compare(keys[932], "bar_chart")
        compare(Fonticons.map["bar_chart"], "\ue26b")
    }

    function test_iconLookup_data() {
        return [
            { tag: "known", name: "warning", text: "\ue002", valid: true },
            { tag: "empty", name: "", text: "", valid: false },
            { tag: "font knows, table lacks", name: "power_off", text: "", valid: false },
            { tag: "inherited member", name: "toString", text: "", valid: false },
            { tag: "prototype", name: "__proto__", text: "", valid: false }
        ]
    }

    function test_iconLookup(data) {
        var icon = createTemporaryObject(iconComponent, testCase, { name: data.name })
        var glyph = icon.children[0]
        compare(glyph.text, data.text)
        compare(icon.valid, data.valid)
        compare(icon.width > 0, data.valid)
        compare(glyph.font.family, "Material Icons")
        compare(glyph.font.pixelSize, 24)
        compare(icon.weigth, Font.Light)
    }

    function test_iconOtherTable() {
        var icon = createTemporaryObject(iconComponent, testCase,
                                         { name: "mine", icons: { "mine": "\ue002" } })
        verify(icon.valid)
        icon.name = "warning"
        verify(!icon.valid)
    }

    function test_iconRotation() {
        var icon = createTemporaryObject(iconComponent, testCase, { name: "sync" })
        var glyph = icon.children[0]
        compare(glyph.rotation, 0)
        var started = Date.now()
        icon.rotate = true
        tryVerify(function () { return glyph.rotation > 90 })
        // A turn per 1.1 s: a quarter turn takes 275 ms at the least, however
        // late a busy machine shows it.
        verify(Date.now() - started >= 250, "a quarter turn in " + (Date.now() - started) + " ms")
        icon.rotate = false
        var stoppedAt = glyph.rotation
        wait(200)
        compare(glyph.rotation, stoppedAt)
        verify(stoppedAt !== 0)
    }

    function test_outline() {
        var button = createTemporaryObject(vButtonComponent, testCase, { width: 120, height: 48 })
        var frame = findChild(button, function(c) { return c.border !== undefined && c.border.width === 1 })
        verify(frame)
        verify(!frame.visible)
        button.outline = true
        verify(frame.visible)
        compare(frame.width, 120)
        compare(frame.height, 48 - 14)
        compare(frame.y, 7)
        compare(frame.color, Qt.rgba(0, 0, 0, 0))
        compare(String(frame.border.color), VStyle.dividerLineColor.toLowerCase())
    }

    function test_flatButton() {
        var button = createTemporaryObject(flatButtonComponent, testCase, { text: "apply" })
        var label = findChild(button.contentItem, function(c) { return c.text === "APPLY" })
        var icon = button.contentItem.children[0]
        verify(label)
        verify(icon.valid)
        compare(String(label.color), VStyle.dialogButtonTextColor.toLowerCase())
        button.enabled = false
        compare(String(label.color), VStyle.disabledTextColor.toLowerCase())
        compare(String(icon.color), VStyle.normalTextColor.toLowerCase())
        // Without an icon name only the text takes room.
        button.iconName = ""
        tryCompare(button.contentItem, "implicitWidth", label.implicitWidth)
    }

    function test_flatButtonHiddenByDefault() {
        verify(!createTemporaryObject(plainFlatComponent, testCase).visible)
    }

    function test_buttonFlatDefaultText() {
        var button = createTemporaryObject(buttonFlatComponent, testCase)
        compare(button.contentItem.text, "EDIT")
        compare(button.contentItem.implicitWidth, button.contentItem.contentWidth + 16)
        button.text = "<b>x</b>"
        // Texts are shown as they stand, never as markup.
        compare(button.contentItem.textFormat, Text.PlainText)
    }

    // A text button sits on a card: in the light theme the bar's white
    // title colour would vanish on the white card.
    function test_buttonFlatColours_data() {
        return [
            { tag: "light", mode: 1 },
            { tag: "dark", mode: 2 },
        ]
    }

    function test_buttonFlatColours(data) {
        VStyle.themeMode = data.mode
        var button = createTemporaryObject(buttonFlatComponent, testCase)
        var label = button.contentItem
        compare(String(label.color), VStyle.dialogButtonTextColor.toLowerCase())
        verify(!Qt.colorEqual(label.color, VStyle.cardBackgroundColor))
        button.enabled = false
        compare(String(label.color), VStyle.disabledTextColor.toLowerCase())
    }

    function test_badge() {
        var host = createTemporaryObject(badgeHost, testCase)
        var badge = host.badge
        compare(badge.width, 18)
        compare(badge.height, 18)
        compare(badge.radius, 9)
        compare(badge.x, 22)
        compare(badge.y, 0)
        compare(badge.text, "!")
        compare(String(badge.color), "#f26927")
        badge.text = "3"
        compare(badge.children[0].text, "3")
        compare(String(badge.iconColor), "#ffffff")
    }
}
