// Loaded by the real program through TAMSELO_QML_PROBE, with the @...@ names
// filled in by run_firmwareupdate.sh. Opens the device page of the simulated
// device, then its firmware update page with a chosen .dup file, presses
// Update and follows the page to its end. Prints "PROBE PROGRESS" once the
// page shows progress and "PROBE RESULT success|failure" with the page's
// texts at the end; saves pictures of the page on the way when a folder is
// named. With @AGAIN@ set a first update's end is "PROBE FIRST", and the probe
// goes back to the device list and updates once more. Ends the program with 0 at the end, 1 when a step has not come in
// 150 s.
import QtQml
import QtQuick
import QtQuick.Controls
import qml

QtObject {
    id: probe

    readonly property string dupFile: "@DUPFILE@"
    readonly property string shots: "@SHOTS@"
    readonly property string shotTag: "@TAG@"
    readonly property int productId: Number("@PID@")
    // After the update, the library page with the file taken in.
    readonly property bool withLibrary: "@LIBRARY@" === "1"
    // A failed first update is followed by a second one, as the user tries
    // again from the device's page: "PROBE FIRST" has the first's texts.
    property bool again: "@AGAIN@" === "1"
    // Mid-update the window is closed, then the program gets SIGTERM (the
    // script sends it on "PROBE TERM READY") while a file dialog is open:
    // each time the window must stay and ask, in front (the dialog closed),
    // and keeping it open lets the update end. Near the end the window is
    // closed again and the question left open while the update ends behind
    // it: it must then stop saying the device is left without firmware. At
    // the end the window is closed once more, which ends the program at once.
    readonly property bool closing: "@CLOSE@" === "1"
    property int closeStep: 0
    property string devicePath: ""
    property int step: 0
    property var page: null
    property bool grabbing: false
    // Every progress the page showed, however short the update.
    property int maxProgress: 0
    // From the press of Update to the page's end, for the benchmark.
    property double startedAt: 0
    property double endedAt: 0

    property var progressWatch: Connections {
        target: probe.page
        ignoreUnknownSignals: true
        function onProgressChanged() {
            if (probe.page.isBusy)
                probe.maxProgress = Math.max(probe.maxProgress, probe.page.progress)
        }
        function onUpdateEndedChanged() {
            if (probe.page.updateEnded && probe.endedAt === 0)
                probe.endedAt = Date.now()
        }
    }

    property var connected: ZUdiItem {
        bind: Utils.path(probe.devicePath, "/Connected")
    }

    property var devices: Instantiator {
        model: localDevices
        delegate: QtObject {
            readonly property string path: model.path
        }
    }

    function fail(why) {
        console.error("PROBE FAIL:", why, "at step", step)
        Qt.exit(1)
    }

    function find(item, test) {
        if (!item)
            return null
        if (test(item))
            return item
        const kids = item.children
        for (let i = 0; kids && i < kids.length; ++i) {
            const hit = find(kids[i], test)
            if (hit)
                return hit
        }
        return null
    }

    function named(name) {
        return find(page, it => it.objectName === name)
    }

    function shot(name, then) {
        if (shots === "") {
            then()
            return
        }
        grabbing = true
        shotDelay.name = name
        shotDelay.then = then
        shotDelay.start()
    }

    // The page's texts fade in over 500 ms.
    property var shotDelay: Timer {
        property string name
        property var then
        interval: 700
        onTriggered: {
            // The page itself: the window's root item is no QML item to grab.
            probe.page.grabToImage(function (result) {
                result.saveToFile(probe.shots + "/app-" + name + "-" + probe.shotTag + ".png")
                probe.grabbing = false
                then()
            })
        }
    }

    // The question after the window's close, then after SIGTERM: each is
    // answered with "Keep open"; true once both were asked.
    function askedToClose() {
        const question = probeWindow.closeQuestionItem
        if (!question.opened)
            return closeStep === 5
        if (!probeWindow.visible)
            fail("the window closed during the update")
        if (closeStep === 1 || closeStep === 3) {
            console.warn(closeStep === 1 ? "PROBE CLOSE ASKED" : "PROBE TERM ASKED", page.progress, "|",
                         question.text, "| file dialog", page.fileDialog.opened ? "open" : "closed")
            closeStep = closeStep === 1 ? 2 : 5
            question.reject()
            if (closeStep === 2) {
                closeStep = 3
                page.fileDialog.open()
                console.warn("PROBE TERM READY")
            }
        }
        return false
    }

    function next() {
        ++step
        giveUp.restart()
    }

    function advance() {
        if (grabbing)
            return
        const product = Products.getDeviceDetails(productId)
        switch (step) {
        case 0:
            if (devices.count === 0)
                return
            devicePath = devices.objectAt(0).path
            probeWindow.pushPage(probeWindow.pageArgument(product.page, { "bindPrefix": devicePath }))
            next()
            break
        case 1:
            if (connected.value !== true)
                return
            page = probeWindow.pushPage([ProductsHelper.pageUrl(String(product.firmwareUpdatePage)),
                                         { "bindPrefix": devicePath, "manualFirmwareFile": "file://" + dupFile,
                                           "noProgressTimeoutMs": Number("@NO_PROGRESS_MS@") }])
            if (!page)
                fail("no update page")
            next()
            break
        case 2: {
            const button = named("updateButton")
            if (!button || !button.enabled || probeWindow.stackView.busy)
                return
            next()
            shot("update-ready", function () {
                probe.startedAt = Date.now()
                page.startUpdateClicked()
            })
            break
        }
        case 3:
            if (page.updateEnded) {
                step = 5
                return
            }
            if (!page.isBusy || page.progress < 20)
                return
            console.warn("PROBE PROGRESS", page.progress)
            if (closing && closeStep === 0) {
                closeStep = 1
                probeWindow.close()
            }
            if (closing && !askedToClose())
                return
            next()
            shot("update-running", function () {})
            break
        case 4:
        case 5:
            if (closing && closeStep === 5 && !page.updateEnded && page.progress >= 90
                    && page.progress < 99) {
                closeStep = 6
                probeWindow.close()
            }

            if (!page.updateEnded)
                return
            if (closing && closeStep === 6) {
                const question = probeWindow.closeQuestionItem
                // Shown, though perhaps still fading in.
                console.warn("PROBE ENDED ASKED", question.visible ? "open" : "closed", "|", question.text)
                closeStep = 7
                question.reject()
            }
            step = 5
            next()
            shot("update-ended", function () {
                if (maxProgress > 0)
                    console.warn("PROBE PROGRESS", maxProgress)
                if (startedAt > 0 && endedAt >= startedAt)
                    console.warn("PROBE UPDATE_MS", endedAt - startedAt)
                const api = page.GraphicsInfo.api
                console.warn("PROBE GRAPHICS", api === GraphicsInfo.OpenGL ? "opengl"
                             : api === GraphicsInfo.Software ? "software" : api)
                console.warn(again ? "PROBE FIRST" : "PROBE RESULT", page.updateSucceeded ? "success" : "failure", "|",
                            named("endedLabel").text, "|", page.updateResultStr, "|", page.settingsNote)
                if (again) {
                    // Back to the device list, and from there as at the start.
                    again = false
                    probeWindow.stackView.pop(null)
                    page = null
                    maxProgress = 0
                    startedAt = 0
                    endedAt = 0
                    step = 0
                    return
                }
                if (closing) {
                    // Nothing is lost now: the window closes without a word.
                    probeWindow.close()
                    return
                }
                if (!withLibrary)
                    Qt.exit(0)
            })
            break
        case 6:
            // The file comes into the library the way an opened file does:
            // copied into the program's firmware folder.
            FileHandler.handleURL("file://" + dupFile)
            page = probeWindow.pushPage([ProductsHelper.pageUrl("PageListFirmwareFiles.qml"),
                                         { "bindPrefix": devicePath, "productIdFilter": productId }])
            if (!page)
                fail("no library page")
            next()
            break
        case 7: {
            const list = named("fileList")
            const row = list && list.count > 0 ? list.itemAtIndex(0) : null
            if (!row || !row.visible || probeWindow.stackView.busy)
                return
            next()
            shot("library", function () {
                console.warn("PROBE LIBRARY", row.fileName, "|",
                             FileHandler.fileExists(dupFile) ? "original kept" : "original gone")
                Qt.exit(0)
            })
            break
        }
        }
    }

    property var poll: Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: probe.advance()
    }

    property var giveUp: Timer {
        interval: 150000
        running: true
        onTriggered: probe.fail("timed out")
    }

    Component.onCompleted: VStyle.themeMode = Number("@THEME@")
}
