import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The page contract on a real VStackView: what a page may refuse, what the
// user is asked, and what each answer leaves on the stack.
Item {
    id: root
    width: 800
    height: 600

    // Named like the window's stack so the default back button of the pages
    // below finds it the way it does in the application.
    VStackView {
        id: stackView
        anchors.fill: parent
    }

    SignalSpy {
        id: confirmedSpy
        target: stackView
        signalName: "popConfirmed"
    }

    Component {
        id: pageComponent
        VPage {
            title: "Page"
        }
    }

    Component {
        id: plainItemComponent
        Item {}
    }

    Component {
        id: indicatorComponent
        Item {
            width: 10
            height: 10
        }
    }

    TestCase {
        name: "PageStack"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
            stackView.clear(StackView.Immediate)
            confirmedSpy.clear()
        }

        function cleanup() {
            const dialog = stackView._keepActiveDialog
            if (dialog && dialog.visible)
                dialog.close()
            if (dialog)
                tryCompare(dialog, "visible", false)
        }

        // Bottom page plus the given pages, without any check.
        function fillStack(pagesProperties) {
            stackView.push(pageComponent, {title: "Devices"}, StackView.Immediate)
            for (let i = 0; i < pagesProperties.length; ++i)
                stackView.push(pageComponent, pagesProperties[i], StackView.Immediate)
            compare(stackView.depth, pagesProperties.length + 1)
            return stackView.currentItem
        }

        function openedDialog() {
            const dialog = stackView._keepActiveDialog
            verify(dialog, "no question dialog")
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function answer(dialog, ok) {
            const button = dialog.standardButton(ok ? Dialog.Ok : Dialog.Cancel)
            verify(button, ok ? "no OK button" : "no Cancel button")
            mouseClick(button)
            tryCompare(dialog, "visible", false)
        }

        function test_customBackAction() {
            const page = fillStack([{customBackAction: true, warnBeforePop: "Leave?"}])
            let pressed = 0
            page.backPressed.connect(() => ++pressed)

            stackView.safePop()
            compare(pressed, 1)
            compare(stackView.depth, 2)
            compare(stackView.safePush(pageComponent), null)
            compare(pressed, 2)
            compare(stackView.depth, 2)
            compare(stackView.currentItem, page)
            // customBackAction wins over warnBeforePop: nothing was asked.
            verify(!stackView._keepActiveDialog || !stackView._keepActiveDialog.visible)
        }

        function test_warnBeforePop_data() {
            return [
                {tag: "pop, cancelled", push: false, ok: false, toList: false, depthAfter: 3, confirmed: 0},
                {tag: "pop, confirmed", push: false, ok: true, toList: false, depthAfter: 2, confirmed: 1},
                // Confirming leaves one page, not the whole way back.
                {tag: "pop to list, confirmed", push: false, ok: true, toList: true, depthAfter: 2, confirmed: 1},
                {tag: "push, cancelled", push: true, ok: false, toList: false, depthAfter: 3, confirmed: 0},
                // The page is left, and the one asked for never appears.
                {tag: "push, confirmed", push: true, ok: true, toList: false, depthAfter: 2, confirmed: 1},
            ]
        }

        function test_warnBeforePop(data) {
            const page = fillStack([{}, {warnBeforePop: "Discard changes?", keepActive: "Busy",
                                         backToDeviceList: data.toList}])
            if (data.push)
                compare(stackView.safePush([pageComponent, {title: "Never"}]), null)
            else
                stackView.safePop()
            compare(stackView.depth, 3)

            const dialog = openedDialog()
            // With both set, the question is asked, not the notice.
            compare(dialog.text, "Discard changes?")
            compare(dialog.standardButtons, Dialog.Ok | Dialog.Cancel)
            answer(dialog, data.ok)

            compare(stackView.depth, data.depthAfter)
            compare(confirmedSpy.count, data.confirmed)
            if (!data.ok)
                compare(stackView.currentItem, page)
            for (let i = 0; i < stackView.depth; ++i)
                verify(stackView.get(i).title !== "Never")
        }

        function test_keepActiveNotice() {
            const page = fillStack([{keepActive: "An update is running."}])
            stackView.safePop()
            const dialog = openedDialog()
            compare(dialog.text, "An update is running.")
            compare(dialog.standardButtons, Dialog.Ok)
            answer(dialog, true)
            compare(stackView.currentItem, page)
            compare(confirmedSpy.count, 0)

            // One dialog per stack, reused for the next question.
            page.keepActive = ""
            page.warnBeforePop = "Really?"
            stackView.safePop()
            compare(openedDialog(), dialog)
            compare(dialog.standardButtons, Dialog.Ok | Dialog.Cancel)
            answer(dialog, false)
        }

        function test_confirmOnSinglePage() {
            fillStack([])
            stackView.currentItem.warnBeforePop = "Switch Bluetooth off?"
            stackView.safePop()
            answer(openedDialog(), true)
            // The bottom page stays, but the owner still hears the answer.
            compare(stackView.depth, 1)
            compare(confirmedSpy.count, 1)
        }

        function test_safePopTargets_data() {
            return [
                {tag: "one page", toList: false, target: "none", depthAfter: 3},
                {tag: "to bottom (null)", toList: false, target: "null", depthAfter: 1},
                {tag: "to an item", toList: false, target: "second", depthAfter: 2},
                {tag: "backToDeviceList overrides", toList: true, target: "none", depthAfter: 1},
                {tag: "backToDeviceList overrides item", toList: true, target: "second", depthAfter: 1},
            ]
        }

        function test_safePopTargets(data) {
            fillStack([{}, {}, {backToDeviceList: data.toList}])
            if (data.target === "none")
                stackView.safePop()
            else if (data.target === "null")
                stackView.safePop(null)
            else
                stackView.safePop(stackView.get(1))
            compare(stackView.depth, data.depthAfter)
            verify(!stackView._keepActiveDialog || !stackView._keepActiveDialog.visible)
        }

        function test_emptyStackAndPlainItems() {
            stackView.safePop()
            compare(stackView.depth, 0)
            const first = stackView.safePush(plainItemComponent)
            verify(first)
            compare(stackView.depth, 1)
            // Items without the contract are never held.
            const second = stackView.safePush(plainItemComponent)
            verify(second)
            compare(stackView.depth, 2)
            stackView.safePop()
            compare(stackView.depth, 1)
            compare(stackView.currentItem, first)
        }

        function test_safePushReturnsPage() {
            fillStack([])
            const page = stackView.safePush([pageComponent, {bindPrefix: "kx/1", title: "Next"}])
            verify(page)
            compare(page.bindPrefix, "kx/1")
            compare(stackView.currentItem, page)
        }

        function test_backButton_data() {
            return [
                {tag: "arrow", closable: false, icon: "arrow_back"},
                {tag: "cross", closable: true, icon: "close"},
            ]
        }

        function test_backButton(data) {
            const page = fillStack([{closablePage: data.closable}])
            tryCompare(stackView, "busy", false)
            const button = findChild(page.header, "backButton")
            verify(button)
            compare(button.contentItem.name, data.icon)
            mouseClick(button)
            tryCompare(stackView, "depth", 1)
            tryCompare(stackView, "busy", false)

            // Still through safePop: a held page is asked first.
            const held = stackView.push(pageComponent, {closablePage: data.closable, warnBeforePop: "Sure?"},
                                        StackView.Immediate)
            waitForRendering(held)
            mouseClick(findChild(held.header, "backButton"))
            answer(openedDialog(), false)
            compare(stackView.depth, 2)
        }

        function test_blindPage() {
            const page = fillStack([{blindPage: true}])
            tryCompare(stackView, "busy", false)
            verify(!page.header.visible)
            compare(page.contentItem.y, 0)
            page.blindPage = false
            verify(page.header.visible)
            tryVerify(() => page.contentItem.y >= page.header.height)
        }

        function test_busyIndicatorObjectsStay() {
            const page = fillStack([{}])
            const row = findChild(page.header, "actionRow")
            verify(row)
            page.busyIndicator = indicatorComponent
            page.busyIndicator = null
            page.busyIndicator = indicatorComponent
            compare(row.children.length, 2)
        }
    }
}
