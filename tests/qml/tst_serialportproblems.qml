import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "FocusMarks.js" as FocusMarks

// A serial port that the scanner finds but cannot open: the device list's
// empty state names it and why, the troubleshooting page explains what to
// do under "Self-diagnosed", and both forget it once a later scan opens it.
// The failure is fed in at the port opener (TestSerialPorts), as a user who
// is not root meets it.
TestCase {
    id: testCase
    name: "SerialPortProblems"
    when: windowShown

    property var window: null

    function init() {
        TestTree.clear()
    }

    function cleanup() {
        TestSerialPorts.feed("none")
        DeviceDiscovery.start(false, true, false)
        if (window) {
            window.destroy()
            window = null
            wait(0)
        }
    }

    function child(parent, name) {
        var found = findChild(parent, name)
        verify(found, "no " + name)
        return found
    }

    function createWindow() {
        var component = Qt.createComponent("DeviceListHarness.qml")
        verify(component.status === Component.Ready, component.errorString())
        window = component.createObject(null, { firstPage: null })
        verify(window)
        window.settings.lastActiveDevicesListPage = 0
        window.settings.setValue("pendingScan", false)
        window.stackView.push("qrc:/qml/devicelist/DeviceList.qml", {}, StackView.Immediate)
        tryCompare(window.stackView, "depth", 1)
        return window.stackView.currentItem
    }

    function shownRows(page) {
        var list = child(page, "issuesList")
        list.forceLayout()
        var rows = []
        for (var i = 0; i < list.count; ++i) {
            var item = list.itemAtIndex(i)
            if (item && item.visible)
                rows.push(item)
        }
        return rows
    }

    function emptyStateLines(list) {
        var lines = []
        var collect = function (item) {
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (c.objectName === "serialPortProblem")
                    lines.push(c.text)
                else
                    collect(c)
            }
        }
        var state = child(list, "emptyState")
        if (state.item)
            collect(state.item)
        return lines
    }

    // The span of `item` in the list pane's coordinates.
    function spanInPane(pane, item) {
        var top = item.mapToItem(pane, 0, 0).y
        return { top: top, bottom: top + item.height }
    }

    function test_portKeptFromUs_data() {
        var port = TestSerialPorts.port
        return [
            { tag: "no access", failure: "noAccess",
              title: "No access to " + port,
              details: ["group \"", "sudo usermod -aG ", " $USER", "log out and log in again"],
              icon: "lock" },
            { tag: "busy", failure: "inUse",
              title: port + " is in use",
              details: ["Another program has the serial port", "Close that program"], icon: "usb" },
            { tag: "another copy's lock", failure: "inUseByUs",
              title: port + " is in use",
              details: ["Another copy of TamseloConnect uses the serial port", "Close that copy"],
              icon: "usb" },
            // Two desktop users: the other's copy is closed by that user.
            { tag: "another user's copy", failure: "inUseByOtherUser",
              title: port + " is in use",
              details: ["Another user of this computer", "their copy of TamseloConnect",
                        "close that copy or log out"],
              icon: "usb" },
            // A terminal program of another user: this user cannot close it.
            { tag: "another user's flock", failure: "flockByOtherUser", otherUser: true,
              title: port + " is in use",
              details: ["A program of another user of this computer holds the serial port",
                        "Your account cannot close it", "that user closes the program or logs out"],
              icon: "usb" },
            { tag: "no access, root's alone", failure: "noAccessRoot",
              title: "No access to " + port,
              details: ["Only the administrator (root) may open it", "no group gives access"],
              icon: "lock" },
            { tag: "stale lock not removable", failure: "staleLock",
              title: port + " is in use",
              details: ["left behind when it ended", "may not remove it", "<tt>sudo rm -- ",
                        "LCK.."],
              icon: "usb" },
            { tag: "named pipe at the lock name", failure: "notALock",
              title: port + " is in use",
              details: ["is no lock file that a program writes", "<tt>sudo rm -- ", "LCK.."],
              icon: "usb" },
            { tag: "folder at the lock name", failure: "notALockFolder",
              title: port + " is in use",
              details: ["is no lock file that a program writes", "<tt>sudo rm -r -- ", "LCK.."],
              icon: "usb" }
        ]
    }

    function test_portKeptFromUs(data) {
        if (data.otherUser && !TestSerialPorts.canRunAsOtherUser())
            skip("another user's program can be started by root alone")
        TestSerialPorts.feed(data.failure)
        var page = createWindow()
        var list = child(page, "localDevicesListView")
        tryCompare(page, "firstScan", false)
        tryCompare(list, "noDevicesFound", true)
        tryCompare(DeviceDiscovery.serialPortProblems, "length", 1)
        tryVerify(() => emptyStateLines(list).length === 1)
        compare(emptyStateLines(list), [data.title])

        mouseClick(child(page, "emptyStateAdviceButton"))
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false)
        var trouble = window.stackView.currentItem
        var rows = shownRows(trouble)
        compare(rows[0].title, data.title)
        compare(rows[0].imageUrl, data.icon)
        compare(rows[0].category, PageCantSeeMyDevice.TroubleshootType.Known)
        compare(rows[0].detailsVisible, true, "a diagnosed cause starts open")
        for (var i = 0; i < data.details.length; ++i)
            verify(rows[0].details.indexOf(data.details[i]) >= 0, data.details[i] + " in " + rows[0].details)
        verify(rows[0].details.indexOf(TestSerialPorts.port) >= 0)
        // The suggestions follow under their heading.
        compare(rows[1].category, PageCantSeeMyDevice.TroubleshootType.Possible)

        // Done what the row said: the next scan opens the port, and the
        // page rebuilds without the row.
        TestSerialPorts.feed("")
        DeviceDiscovery.start(false, true, false)
        compare(DeviceDiscovery.serialPortProblems.length, 0)
        tryCompare(shownRows(trouble)[0], "title", "Common Bluetooth issues")
        compare(shownRows(trouble)[0].category, PageCantSeeMyDevice.TroubleshootType.None)
        window.stackView.pop(StackView.Immediate)
        tryVerify(() => emptyStateLines(list).length === 0)
    }

    // The large-screen layout's list pane grows to the notice, and past the
    // pane's largest height the ports' lines scroll: the advice button stays
    // whole and in sight under any number of them.
    function test_noticeWholeWithSeveralPorts_data() {
        return [
            { tag: "two ports", ports: 2, scrolls: false },
            { tag: "three ports", ports: 3, scrolls: false },
            { tag: "eight ports", ports: 8, scrolls: true }
        ]
    }

    function test_noticeWholeWithSeveralPorts(data) {
        TestSerialPorts.feed("inUse", data.ports)
        var page = createWindow()
        verify(VStyle.useLargeScreenLayout)
        var list = child(page, "localDevicesListView")
        tryCompare(list, "noDevicesFound", true)
        tryVerify(() => emptyStateLines(list).length === data.ports)
        var expected = []
        for (var i = 0; i < data.ports; ++i)
            expected.push(TestSerialPorts.portAt(i) + " is in use")
        compare(emptyStateLines(list), expected)
        waitForRendering(window.contentItem)

        var pane = child(page, "listpane")
        var shown = spanInPane(pane, list)
        shown.top = Math.max(shown.top, 0)
        shown.bottom = Math.min(shown.bottom, pane.height)
        for (var name of ["emptyStateText", "emptyStateAdviceButton"]) {
            var span = spanInPane(pane, child(page, name))
            verify(span.top >= shown.top && span.bottom <= shown.bottom,
                   name + " at " + span.top + "-" + span.bottom + ", the list shows "
                   + shown.top + "-" + shown.bottom)
        }
        var lines = child(page, "serialPortProblems")
        compare(lines.contentHeight > lines.height, data.scrolls,
                "lines " + lines.contentHeight + " in " + lines.height)

        mouseClick(child(page, "emptyStateAdviceButton"))
        tryCompare(window.stackView, "depth", 2)
    }

    // The group named is the one that owns the device node, and the command
    // is for that group.
    function test_noAccessNamesTheNodesGroup() {
        TestSerialPorts.feed("noAccess")
        DeviceDiscovery.start(false, true, false)
        var problem = DeviceDiscovery.serialPortProblems[0]
        verify(problem.group !== "")
        var details = SerialPortProblems.details(problem)
        verify(details.indexOf("<tt>sudo usermod -aG " + problem.group + " $USER</tt>") >= 0, details)
    }

    // The command a row gives goes onto the clipboard as typed, from the
    // row's button; a cause with nothing to type has no button.
    function test_commandCopied_data() {
        return [
            { tag: "no access", failure: "noAccess", command: "sudo usermod -aG dialout $USER" },
            { tag: "no access, root's alone", failure: "noAccessRoot", command: "" },
            { tag: "stale lock not removable", failure: "staleLock", command: "sudo rm -- LOCK" },
            { tag: "named pipe at the lock name", failure: "notALock", command: "sudo rm -- LOCK" },
            { tag: "folder at the lock name", failure: "notALockFolder", command: "sudo rm -r -- LOCK" },
            { tag: "busy", failure: "inUse", command: "" }
        ]
    }

    function test_commandCopied(data) {
        TestSerialPorts.feed(data.failure)
        var page = createWindow()
        var list = child(page, "localDevicesListView")
        tryCompare(list, "noDevicesFound", true)
        tryCompare(DeviceDiscovery.serialPortProblems, "length", 1)
        tryVerify(() => emptyStateLines(list).length === 1)
        var problem = DeviceDiscovery.serialPortProblems[0]
        var expected = data.command.replace("LOCK", problem.lockFile)
        mouseClick(child(page, "emptyStateAdviceButton"))
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false)
        var row = shownRows(window.stackView.currentItem)[0]
        var button = child(row, "actionButton")
        compare(button.visible, expected !== "")
        if (expected === "")
            return
        verify(problem.lockFile === "" || problem.lockFile.indexOf("LCK..") >= 0, problem.lockFile)
        verify(row.details.indexOf("<tt>" + expected + "</tt>") >= 0, row.details)
        tryCompare(button, "height", button.implicitHeight)
        mouseClick(button)

        // Pasted where a user would paste it.
        var field = Qt.createQmlObject("import QtQuick.Controls; TextField { width: 400 }",
                                       window.contentItem)
        field.forceActiveFocus()
        keySequence(StandardKey.Paste)
        compare(field.text, expected)
        field.destroy()
    }

    // Devices found and a port kept from the program: the port's line stands
    // under the devices, in sight, as the empty list would name it, and goes
    // once the port opens.
    function test_keptPortUnderFoundDevices() {
        TestSerialPorts.feed("inUse")
        var page = createWindow()
        TestTree.addService("dev.charger")
        TestTree.produce("dev.charger/CustomName", "Charger A")
        TestTree.setState("dev.charger", 4)
        var list = child(page, "localDevicesListView")
        tryCompare(page, "firstScan", false)
        tryCompare(DeviceDiscovery.serialPortProblems, "length", 1)
        tryVerify(() => list.count === 1 && list.itemAtIndex(0) !== null)
        compare(list.noDevicesFound, false)
        var line = null
        tryVerify(() => {
            line = list.footerItem ? findChild(list.footerItem, "keptPortLine") : null
            return line !== null && line.visible
        })
        compare(line.text, TestSerialPorts.port + " is in use")
        waitForRendering(window.contentItem)
        var row = list.itemAtIndex(0)
        var rowBottom = row.mapToItem(list, 0, row.height).y
        var lineTop = line.mapToItem(list, 0, 0).y
        verify(lineTop >= rowBottom, "the line at " + lineTop + ", the row ends at " + rowBottom)
        verify(lineTop + line.height <= list.height, "the line is out of sight")
        var advice = child(page, "adviceButtonFooter")
        verify(advice.mapToItem(list, 0, 0).y >= lineTop + line.height, "the advice over the line")

        mouseClick(advice)
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false)
        compare(shownRows(window.stackView.currentItem)[0].title, TestSerialPorts.port + " is in use")
        window.stackView.pop(StackView.Immediate)

        TestSerialPorts.feed("")
        DeviceDiscovery.start(false, true, false)
        tryVerify(() => findChild(list.footerItem, "keptPortLine") === null)
        compare(child(list.footerItem, "keptPortLines").visible, false)
    }

    function tabTo(item, tries) {
        for (var i = 0; i < tries && !item.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        return item.activeFocus
    }

    // The troubleshooting page by the keyboard: Tab shows where the focus
    // is, Return presses the button that has it, and a folded row's button
    // is out of reach.
    function test_troubleshootingByKeys() {
        TestSerialPorts.feed("noAccess")
        var page = createWindow()
        var list = child(page, "localDevicesListView")
        tryCompare(list, "noDevicesFound", true)
        tryVerify(() => emptyStateLines(list).length === 1)
        mouseClick(child(page, "emptyStateAdviceButton"))
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false)
        var row = shownRows(window.stackView.currentItem)[0]
        var copy = child(row, "actionButton")
        var title = child(row, "titleButton")
        tryCompare(copy, "height", copy.implicitHeight)

        verify(tabTo(copy, 30), "Tab never reaches COPY COMMAND")
        verify(FocusMarks.frames(copy), "no focus drawn on " + copy.text)
        keyClick(Qt.Key_Return)
        verify(tabTo(title, 30), "Tab never reaches the row's title")
        verify(FocusMarks.frames(title))
        verify(!FocusMarks.frames(copy))
        keyClick(Qt.Key_Return)
        compare(row.detailsVisible, false, "Return folds the row")
        for (var i = 0; i < 30; ++i) {
            keyClick(Qt.Key_Tab)
            verify(!copy.activeFocus, "Tab reached the folded row's COPY COMMAND")
        }
        verify(tabTo(title, 30))
        keyClick(Qt.Key_Enter)
        compare(row.detailsVisible, true, "Enter unfolds the row")

        // What the first Return copied, pasted where a user would paste it.
        var field = Qt.createQmlObject("import QtQuick.Controls; TextField { width: 400 }",
                                       window.contentItem)
        field.forceActiveFocus()
        keySequence(StandardKey.Paste)
        compare(field.text, "sudo usermod -aG dialout $USER")
        field.destroy()
    }

    // The bus interface's "Unable to connect" page: the port's reason gives
    // its command with COPY COMMAND, and its text can be selected by mouse.
    Component {
        id: reasonComponent
        KxbusTroubleshootingReason {}
    }

    function test_busReasonCopiesAndSelects() {
        TestSerialPorts.feed("noAccess")
        DeviceDiscovery.start(false, true, false)
        var problem = DeviceDiscovery.serialPortProblems[0]
        var page = createWindow()
        var reason = createTemporaryObject(reasonComponent, window.contentItem, {
            width: 600, title: SerialPortProblems.title(problem),
            body: SerialPortProblems.details(problem), command: SerialPortProblems.command(problem)
        })
        var body = child(reason, "reasonBody")
        waitForRendering(window.contentItem)
        mouseDrag(body, 2, 8, body.width - 4, body.height - 16)
        verify(body.selectedText.indexOf("usermod") >= 0, "selected: " + body.selectedText)
        var copy = child(reason, "copyCommandButton")
        verify(copy.visible)
        mouseClick(copy)
        var field = Qt.createQmlObject("import QtQuick.Controls; TextField { width: 400 }",
                                       window.contentItem)
        field.forceActiveFocus()
        keySequence(StandardKey.Paste)
        compare(field.text, "sudo usermod -aG " + problem.group + " $USER")
        field.destroy()
    }
}
