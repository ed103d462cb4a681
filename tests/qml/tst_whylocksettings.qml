import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The explanation page: what its options show, where its links go and which
// stack its header button pops.
Item {
    id: root
    width: 600
    height: 700

    VStackView {
        id: pages
        anchors.fill: parent
        initialItem: Item {}
    }

    TestCase {
        name: "WhyLockSettings"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
            TestOpenedUrls.clear()
        }

        function cleanup() {
            while (pages.depth > 1)
                pages.pop(StackView.Immediate)
            tryCompare(pages, "busy", false)
        }

        function push(properties) {
            const page = pages.push(Qt.resolvedUrl("qrc:/qml/appsettings/PageWhyLockSettings.qml"),
                                    properties, StackView.Immediate)
            verify(page)
            tryCompare(page, "visible", true)
            return page
        }

        function child(page, name) {
            const item = findChild(page, name)
            verify(item, name)
            return item
        }

        function test_options_data() {
            return [
                {tag: "as the locked-settings dialog opens it", properties: {title: "T", text: "short"},
                 button: false, icon: false, headerIcon: "close"},
                {tag: "with button, icon and back arrow",
                 properties: {title: "T", text: "short", textButton: "Close", showIcon: true, closablePage: false},
                 button: true, icon: true, headerIcon: "arrow_back"},
            ]
        }

        function test_options(data) {
            const page = push(data.properties)
            const button = child(page, "acceptButton")
            compare(button.visible, data.button)
            compare(child(page, "checkIcon").visible, data.icon)
            compare(child(page, "backButton").contentItem.name, data.headerIcon)
            let accepted = 0
            page.pageAccepted.connect(function () { ++accepted })
            if (data.button) {
                compare(button.text, "Close")
                mouseClick(button)
                compare(pages.currentItem, page, "the page does not close itself")
            }
            compare(accepted, data.button ? 1 : 0)
        }

        function test_checkMarkSize() {
            const page = push({text: "x", showIcon: true})
            const column = child(page, "column")
            const circle = child(page, "checkIcon")
            const body = child(page, "body")
            tryCompare(circle, "width", Math.min(Math.round(column.width * 0.2), 10 * body.fontInfo.pixelSize))
            compare(circle.height, circle.width)
        }

        function test_picture_data() {
            return [
                {tag: "loaded", source: "qrc:/theme/ic_advice.svg", shown: true},
                {tag: "missing takes no space", source: "qrc:/theme/no_such_picture.png", shown: false},
            ]
        }

        function test_picture(data) {
            if (!data.shown)
                ignoreWarning(new RegExp("no_such_picture"))
            const page = push({text: "x", imageSource: data.source})
            const picture = child(page, "picture")
            const column = child(page, "column")
            tryVerify(function () { return picture.status !== Image.Loading && picture.status !== Image.Null })
            compare(picture.visible, data.shown)
            if (data.shown)
                tryCompare(picture, "height", Math.round(column.width * 9 / 16))
            tryCompare(child(page, "body"), "y", data.shown ? picture.height + column.spacing : 0)
        }

        function test_layout_data() {
            const longText = new Array(400).join("A long explanation that needs more than one screen. ")
            return [
                {tag: "short at the top", text: "short", vcenter: false, scrollBar: false},
                {tag: "short centred", text: "short", vcenter: true, scrollBar: false},
                {tag: "long with a scroll bar", text: longText, vcenter: false, scrollBar: true},
            ]
        }

        function test_layout(data) {
            const page = push({text: data.text, vcenterAlign: data.vcenter})
            const flickable = child(page, "flickable")
            const column = child(page, "column")
            tryCompare(flickable.ScrollBar.vertical, "visible", data.scrollBar)
            const rightMargin = 16 + (data.scrollBar ? flickable.ScrollBar.vertical.width : 0)
            compare(column.width, flickable.width - 16 - rightMargin)
            compare(column.y, data.vcenter ? (flickable.height - column.height) / 2 : 16)
            compare(flickable.contentHeight, data.scrollBar ? column.height + 60 : column.height)
        }

        // The last line stays clear of the button laid over the page, also
        // when the text only just fits or scrolls (seen scrolled to its end).
        function test_textClearOfTheButton_data() {
            const sentence = "Other users on different devices will now need this password to edit the settings. "
            return [
                {tag: "short", repeat: 1},
                {tag: "centred, nearly the page", repeat: 13},
                {tag: "ends where the button is", repeat: 15},
                {tag: "just over the page", repeat: 17},
                {tag: "long", repeat: 120},
            ].map(function (row) {
                return {tag: row.tag, text: new Array(row.repeat + 1).join(sentence)}
            })
        }

        function test_textClearOfTheButton(data) {
            const page = push({text: data.text, textButton: "Close", showIcon: true, vcenterAlign: true})
            const flickable = child(page, "flickable")
            const body = child(page, "body")
            const button = child(page, "acceptButton")
            const column = child(page, "column")
            // Settled: the column laid out around the body at its final width.
            tryVerify(function () {
                return page.contentItem.height > 0 && body.width === column.width && !isPolishScheduled(column)
                        && Math.abs(column.height - (body.y + body.height)) < 1
            })
            flickable.contentY = Math.max(0, flickable.contentHeight - flickable.height)
            const bodyTop = body.mapToItem(page.contentItem, 0, 0).y
            const bodyBottom = body.mapToItem(page.contentItem, 0, body.height).y
            verify(bodyBottom <= button.y, "text ends at " + bodyBottom + ", the button starts at " + button.y)
            if (flickable.contentHeight <= flickable.height)
                verify(bodyTop >= 0, "text starts above the page at " + bodyTop)
        }

        function test_links() {
            const page = push({text: "<a href='action:share'>share</a>", shareText: "01234567"})
            const body = child(page, "body")
            body.linkActivated("https://example.org/manual")
            compare(TestOpenedUrls.urls, ["https://example.org/manual"])
            body.linkActivated("action:share")
            compare(body.ToolTip.text, "PIN copied to clipboard")
            tryCompare(body.ToolTip, "visible", true)
            // Hidden again after its while, without the share opening anything.
            tryCompare(body.ToolTip, "visible", false, 10000)
            compare(TestOpenedUrls.urls, ["https://example.org/manual"])
        }

        function test_headerPopsItsStack_data() {
            return [
                {tag: "the stack it is on", named: false},
                {tag: "the stack its opener names", named: true},
            ]
        }

        function test_headerPopsItsStack(data) {
            const page = push(data.named ? {text: "x", stackView: pages} : {text: "x"})
            compare(page.stackView, pages)
            mouseClick(child(page, "backButton"))
            tryCompare(pages, "depth", 1)
        }
    }
}
