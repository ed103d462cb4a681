import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The slide wizard container with three slides and a plain page: the leave
// button's actions (close at once, close after confirmation, back, nothing),
// a page that is not a slide, the pane's size on both layouts, and pages
// inserted or moved.
Item {
    id: window
    width: 800
    height: 600

    Component {
        id: wizardComponent
        Wizard {
            property alias plain: plainPage
            WizardSlide { objectName: "first" }
            WizardSlide { objectName: "second"; backToDeviceList: true }
            Item { id: plainPage; objectName: "plain" }
            WizardSlide { objectName: "last"; leaveAction: leaveActionNoneBack }
            Timer { objectName: "data, not a page" }
        }
    }
    Component { id: extraSlide; WizardSlide { objectName: "extra" } }
    Component {
        id: buttonsWizardComponent
        Wizard {
            WizardSlide { objectName: "first"; Button { text: "1a" } Button { y: 60; text: "1b" } }
            WizardSlide { objectName: "second"; Button { text: "2a" } Button { y: 60; text: "2b" } }
            WizardSlide { objectName: "third"; Button { text: "3a" } }
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemWizardFrame"
        when: windowShown

        function init() {
            VStyle.windowWidth = window.width
            VStyle.windowHeight = window.height
            VStyle.safeAreaTop = 24
        }
        function make() {
            var w = createTemporaryObject(wizardComponent, testCase)
            verify(w)
            w.open()
            compare(w.visible, true)
            return w
        }
        function leaveButton(w) {
            return findChild(w, "wizardLeaveButton")
        }

        function test_pagesAreTheVisualChildren() {
            var w = make()
            compare(w.currentSlide.objectName, "first")
            w.nextSlide(); w.nextSlide(); w.nextSlide(); w.nextSlide()
            compare(w.currentSlide.objectName, "last")
            compare(w.currentIndex, 3)
        }

        function test_leaveOnFirstPageClosesAtOnce() {
            var w = make()
            var spy = createTemporaryObject(spyComponent, testCase, { target: w, signalName: "closed" })
            compare(leaveButton(w).name, "close")
            w.leave()
            compare(spy.count, 1)
            compare(w.visible, false)
        }

        function test_closeAsksWhenTheDialogHasText() {
            var w = make()
            var spy = createTemporaryObject(spyComponent, testCase, { target: w, signalName: "closed" })
            w.closeConfirmationDialog.title = "Exit setup?"
            w.closeConfirmationDialog.text = "This will discard all the changes made."
            w.leave()
            tryCompare(w.closeConfirmationDialog, "opened", true)
            w.closeConfirmationDialog.reject()
            tryCompare(w.closeConfirmationDialog, "visible", false)
            compare(spy.count, 0)
            compare(w.visible, true)
            compare(w.currentIndex, 0)
            w.leave()
            tryCompare(w.closeConfirmationDialog, "opened", true)
            w.closeConfirmationDialog.accept()
            tryCompare(spy, "count", 1)
            compare(w.visible, false)
        }

        function test_backAndPlainPages() {
            var w = make()
            var spy = createTemporaryObject(spyComponent, testCase, { target: w, signalName: "closed" })
            w.nextSlide()
            compare(leaveButton(w).name, "arrow_back")
            compare(w.backToDeviceList, true)
            w.leave()
            compare(w.currentIndex, 0)
            compare(spy.count, 0)
            w.nextSlide()
            w.nextSlide()
            // The plain page: no button, the second slide's values kept.
            compare(w.currentSlide, w.plain)
            compare(leaveButton(w).visible, false)
            compare(w.backToDeviceList, true)
            compare(w.currentItemLeaveAction, 0)
            w.nextSlide()
            compare(w.currentItemLeaveAction, 2)
            w.leave()
            compare(w.currentIndex, 3)
            compare(w.visible, true)
            compare(w.backToDeviceList, false)
        }

        // Tab goes round the buttons of the slide shown, never to those of
        // the slides beside it, once the slide is in place.
        function test_tabStaysOnTheSlideShown_data() {
            return [{tag: "first", slide: 0, buttons: ["1a", "1b"]},
                    {tag: "middle", slide: 1, buttons: ["2a", "2b"]},
                    {tag: "last", slide: 2, buttons: ["3a"]}]
        }

        function test_tabStaysOnTheSlideShown(data) {
            var w = createTemporaryObject(buttonsWizardComponent, testCase)
            w.open()
            for (var i = 0; i < data.slide; ++i)
                w.nextSlide()
            var list = w.currentSlide.SwipeView.view.contentItem
            tryCompare(list, "contentX", w.currentSlide.x)
            var reached = []
            for (var k = 0; k < 6; ++k) {
                keyClick(Qt.Key_Tab)
                var item = window.Window.activeFocusItem
                var onSlide = false
                for (var p = item; p; p = p.parent)
                    onSlide = onSlide || p === w.currentSlide
                verify(onSlide, item + " is on the slide shown")
                if (item.text !== undefined && reached.indexOf(item.text) < 0)
                    reached.push(item.text)
            }
            compare(reached.sort(), data.buttons)
        }

        function test_paneSize_data() {
            return [
                { tag: "large screen", width: 800, paneW: 350, paneH: 525, buttonY: 16 },
                { tag: "small window", width: 400, paneW: 400, paneH: 600, buttonY: 23 },
            ]
        }
        function test_paneSize(data) {
            VStyle.windowWidth = data.width
            var w = make()
            var pane = findChild(w, "wizardPane")
            compare(VStyle.useLargeScreenLayout, data.width > 720)
            compare(pane.width, data.paneW)
            compare(pane.height, data.paneH)
            compare(pane.x, (w.width - data.paneW) / 2)
            compare(leaveButton(w).y, data.buttonY)
        }

        function test_clicksOutsideThePaneDoNothing() {
            var w = make()
            var spy = createTemporaryObject(spyComponent, testCase, { target: w, signalName: "closed" })
            mouseClick(w, 10, 10)
            compare(spy.count, 0)
            compare(w.visible, true)
        }

        function test_insertItem() {
            var w = make()
            var extra = createTemporaryObject(extraSlide, testCase)
            w.insertItem(1, extra)
            w.nextSlide()
            compare(w.currentSlide.objectName, "extra")
            // Already a page: moved, not added again.
            w.insertItem(0, extra)
            compare(w.currentSlide.objectName, "extra")
            compare(w.currentIndex, 0)
            w.insertItem(99, createTemporaryObject(extraSlide, testCase, { objectName: "appended" }))
            for (var i = 0; i < 6; ++i)
                w.nextSlide()
            compare(w.currentSlide.objectName, "appended")
        }

        Component { id: spyComponent; SignalSpy {} }
    }
}
