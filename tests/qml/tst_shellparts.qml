import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "CatalogueLanguages.js" as CatalogueLanguages

// The shell's generic pieces on their own: the bottom sheet's height stops
// and drag rules, the permission explanation, and the onboarding sets'
// platform variants.
Item {
    id: root
    width: 400
    height: 600

    Component {
        id: sheetComponent
        BottomSheet {
            parent: root
            Rectangle {
                objectName: "sheetBody"
                anchors.fill: parent
                color: "red"
            }
        }
    }

    Component {
        id: loneSheetComponent
        BottomSheet {}
    }

    Component {
        id: permissionComponent
        DialogPermissionExplanations {}
    }

    TestCase {
        name: "BottomSheet"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function openSheet(properties) {
            const sheet = createTemporaryObject(sheetComponent, root, properties || {})
            verify(sheet)
            sheet.open()
            tryVerify(() => sheet.opened)
            return sheet
        }

        // A drag on the strip, in window coordinates: from the sheet's top
        // edge, `by` pixels (positive: down).
        function drag(sheet, by) {
            const top = root.height - sheet.height
            sheet._startDrag(top)
            sheet._moveDrag(top + by)
            const dragged = sheet._dragHeight
            sheet._endDrag()
            return dragged
        }

        function test_release_data() {
            return [
                { tag: "below 70 % of the smallest closes", start: 0, by: 100, dismissable: true,
                  closes: true, index: 0 },
                { tag: "not dismissable snaps back instead", start: 0, by: 100,
                  dismissable: false, closes: false, index: 0 },
                { tag: "between 70 % and 100 % snaps back", start: 0, by: 80, dismissable: true,
                  closes: false, index: 0 },
                { tag: "halfway goes to the smaller stop", start: 0, by: -150, dismissable: true,
                  closes: false, index: 0 },
                { tag: "past halfway goes to the larger stop", start: 0, by: -151,
                  dismissable: true, closes: false, index: 1 },
                { tag: "above the largest stops there", start: 1, by: -500, dismissable: true,
                  closes: false, index: 1, dragged: 600 },
                { tag: "below the bottom stops at 0", start: 1, by: 5000, dismissable: false,
                  closes: false, index: 0, dragged: 0 },
                { tag: "no movement keeps the stop", start: 1, by: 0, dismissable: true,
                  closes: false, index: 1 }
            ]
        }

        function test_release(data) {
            const sheet = openSheet({ selectedDetentIndex: data.start,
                                      dismissable: data.dismissable })
            const dragged = drag(sheet, data.by)
            if (data.dragged !== undefined)
                compare(dragged, data.dragged)
            compare(sheet.selectedDetentIndex, data.index)
            if (data.closes) {
                tryVerify(() => !sheet.visible)
                compare(sheet._dragHeight, -1, "reset once closed")
                sheet.open()
                tryVerify(() => sheet.opened)
                compare(sheet.height, 300, "reopens at its stop, not at the dragged height")
            } else {
                verify(sheet.visible)
                compare(sheet._dragHeight, -1)
                tryCompare(sheet, "height", sheet.detentHeight(data.index))
            }
        }

        function test_detentHeight() {
            const sheet = createTemporaryObject(sheetComponent, root, { detents: [0.333, 0.9] })
            compare(sheet.detentHeight(0), 200, "rounded to a whole pixel")
            compare(sheet.detentHeight(-3), 200)
            compare(sheet.detentHeight(7), 540)
            const lone = createTemporaryObject(loneSheetComponent, null)
            compare(lone.availableSheetHeight, 0)
            compare(lone.detentHeight(1), 0)
        }

        function test_policiesAndStrip() {
            const sheet = createTemporaryObject(sheetComponent, root)
            compare(sheet.closePolicy, Popup.CloseOnEscape | Popup.CloseOnReleaseOutside)
            compare(sheet.grabberAreaHeight, 28)
            sheet.dismissable = false
            compare(sheet.closePolicy, Popup.NoAutoClose)
            sheet.closeButtonVisible = true
            compare(sheet.grabberAreaHeight, 32)
            sheet.closeButtonVisible = false
            sheet.grabberVisible = false
            compare(sheet.grabberAreaHeight, 0)
            verify(!findChild(sheet.contentItem, "dragStrip").enabled, "no grabber, no dragging")
        }

        function test_closeButton() {
            const sheet = openSheet({ dismissable: false, closeButtonVisible: true })
            const button = findChild(sheet.contentItem, "sheetCloseButton")
            verify(button.visible)
            button.clicked()
            tryVerify(() => !sheet.visible)
        }
    }

    TestCase {
        name: "PermissionExplanation"
        when: windowShown

        function test_text_data() {
            return [
                { tag: "nearby devices", sdk: 31, links: 0, nearby: true },
                { tag: "location, older platform", sdk: 30, links: 2, nearby: false },
                { tag: "desktop", sdk: -1, links: 2, nearby: false }
            ]
        }

        function test_text(data) {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
            const dialog = createTemporaryObject(permissionComponent, root, { sdkVersion: data.sdk })
            compare((dialog.locServices.match(/<a href="https:\/\//g) || []).length, data.links)
            compare(dialog.locServices.indexOf("\"Nearby devices\"") !== -1, data.nearby)
            compare(dialog.closePolicy, Popup.NoAutoClose, "OK is the only way out")
            compare(dialog.standardButtons, Dialog.Ok)
        }
    }

    TestCase {
        name: "OnboardingSets"
        when: windowShown

        function makeSet(file, properties) {
            const component = Qt.createComponent("qrc:/qml/shell/" + file)
            compare(component.status, Component.Ready, component.errorString())
            const set = createTemporaryObject(component, root, properties || {})
            verify(set)
            return set
        }

        function test_sets_data() {
            return [
                { tag: "general desktop", file: "OnboardingGeneralDesktop.qml", count: 4,
                  general: true },
                { tag: "general mobile", file: "OnboardingGeneralMobile.qml", count: 3,
                  general: true },
                { tag: "devices desktop", file: "OnboardingDevicesDesktop.qml", count: 3,
                  general: false },
                { tag: "devices on windows", file: "OnboardingDevicesDesktop.qml",
                  properties: { windowsVariant: true }, count: 2, general: false },
                { tag: "devices mobile", file: "OnboardingDevicesMobile.qml", count: 3,
                  general: false },
                { tag: "demo", file: "OnboardingDemo.qml", count: 3, general: false },
                { tag: "log converter", file: "OnboardingOrlinLogConverter.qml", count: 1,
                  general: false },
                { tag: "settings files", file: "OnboardingMobileSettingFiles.qml", count: 1,
                  general: false }
            ]
        }

        function test_sets(data) {
            const set = makeSet(data.file, data.properties)
            compare(set.count, data.count)
            compare(set.isGeneral, data.general)
            const pagerShown = data.count > 1
            compare(findChild(set, "onboardingSkipButton").visible, pagerShown)
            compare(findChild(set, "onboardingPageIndicator").visible, pagerShown)
        }

        // "next" walks the pages and then asks for the popup to close; with
        // no popup around, the set stays on its last page.
        function test_windowsEndsOnTheUsbText() {
            const set = makeSet("OnboardingDevicesDesktop.qml", { windowsVariant: true })
            set.next()
            compare(set.swipeView.currentIndex, 1)
            compare(set.swipeView.currentItem.content, "To connect a device, use USB cable")
            set.next()
            compare(set.swipeView.currentIndex, 1)
        }

        // The general tour at the width of the window's popup, in every
        // language of the program: the page dots keep clear of "skip",
        // whose label runs long in some. In either theme the pointer
        // differs from the page it points at.
        function test_pagerAndPointer_data() {
            const rows = []
            for (const language of CatalogueLanguages.codes) {
                for (const theme of [1, 2])
                    rows.push({ tag: language + (theme === 2 ? " dark" : " light"), language: language,
                                theme: theme })
            }
            return rows
        }
        function test_pagerAndPointer(data) {
            const themeBefore = VStyle.themeMode
            VStyle.themeMode = data.theme
            Translations.selectLanguage(data.language)
            try {
                const set = makeSet("OnboardingGeneralDesktop.qml", { width: 294, height: 276 })
                const dots = findChild(set, "onboardingPageIndicator")
                const skip = findChild(set, "onboardingSkipButton")
                if (data.language !== "en")
                    verify(skip.text !== "skip", "the texts are translated")
                tryVerify(() => skip.width > 0 && dots.width > 0)
                const dotsBox = dots.mapToItem(set, 0, 0, dots.width, dots.height)
                const skipBox = skip.mapToItem(set, 0, 0, skip.width, skip.height)
                const skipText = skip.contentItem.mapToItem(set, 0, 0, skip.contentItem.width, 1)
                verify(dotsBox.x >= 0, "dots " + JSON.stringify(dotsBox))
                verify(dotsBox.x + dotsBox.width <= skipText.x,
                       "dots " + JSON.stringify(dotsBox) + ", skip " + JSON.stringify(skipText))
                verify(skipBox.x + skipBox.width <= set.width + 1, "skip " + JSON.stringify(skipBox))
                const pointer = findChild(set, "onboardingPointer")
                // The dark theme's primary colour is its tool bar's, beside
                // the rows the pointer points at.
                const below = [VStyle.backgroundPrimaryColor, VStyle.backgroundSecondaryColor]
                if (data.theme === 2)
                    below.push(VStyle.primaryColor)
                for (const page of below)
                    verify(!Qt.colorEqual(pointer.color, page), "pointer " + pointer.color + " on " + page)
            } finally {
                Translations.selectLanguage("en")
                VStyle.themeMode = themeBefore
            }
        }

        function test_closeRecordsTheSet() {
            const flags = createTemporaryQmlObject(
                "import QtQml; QtObject { property bool onboardingDemoSeen: false }", root)
            const set = makeSet("OnboardingDemo.qml", { settings: flags,
                                                       setting: "onboardingDemoSeen" })
            set._closeOnboarding()
            verify(flags.onboardingDemoSeen)
        }
    }
}
