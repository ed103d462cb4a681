import QtQuick
import QtTest
import qml

// A device behind a gateway updated from a picked file: the page goes through
// the portal controller to the gateway simulator, shows the progress the
// gateway reports and exactly one result.
TestCase {
    id: testCase
    name: "GatewayUpdate"
    width: 480
    height: 720
    when: windowShown

    Component {
        id: pageComponent
        PageFirmwareUpdate {
            width: 480
            height: 720
        }
    }

    function initTestCase() {
        compare(SetupError, "")
        Products.ProductsHelper = ProductsHelper
    }

    function openAndStart(exitCode) {
        GatewayScript.answerUpdate(exitCode)
        var page = createTemporaryObject(pageComponent, testCase,
                                         { bindPrefix: GatewayScript.childUid,
                                           manualFirmwareFile: "file://" + GatewayScript.imageFile })
        verify(page.isMqttUpdate)
        var results = []
        page.mqttUpdateResultChanged.connect(function () {
            if (page.mqttUpdateResult !== undefined && page.mqttUpdateResult !== null)
                results.push(page.mqttUpdateResult)
        })
        var progress = []
        page.progressChanged.connect(function () { progress.push(page.progress) })
        page.startUpdateClicked()
        verify(page.updateTriggered)
        return { "page": page, "results": results, "progress": progress }
    }

    function test_update_data() {
        return [
            { tag: "success", exitCode: 0, succeeded: true },
            { tag: "refused by the updater", exitCode: 7, succeeded: false }
        ]
    }
    function test_update(data) {
        var before = GatewayScript.updateCommands()
        var run = openAndStart(data.exitCode)
        tryVerify(function () { return run.page.updateEnded }, 30000)
        compare(run.results, [data.exitCode])
        verify(run.progress.indexOf(42) !== -1, "progress seen: " + run.progress)
        compare(run.page.updateSucceeded, data.succeeded)
        compare(run.page.updateResultStr === "", data.succeeded)
        var ended = findChild(run.page, "endedLabel")
        tryCompare(ended, "opacity", 1)
        compare(ended.text.indexOf(data.succeeded ? "Firmware updated" : "Update failed!"), 0)
        compare(GatewayScript.updateCommands() - before, 1)
        // Nothing more arrives after the result.
        wait(300)
        compare(run.results.length, 1)
    }
}
