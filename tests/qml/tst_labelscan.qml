import QtQuick
import QtTest
import qml

// Scanning labels on the mobile batch page: the card follows its product's
// bond job and closes or waits for "Continue"; the scan view takes each new
// label once, pauses reading while the card is up and resumes after it; the
// page adds the scanned products and its back action only hides the view.
// No camera here: the reader's frame processing is switched on by the test,
// as the camera would, and labels come in as the code text a frame gives.
TestCase {
    id: testCase
    name: "LabelScan"
    when: windowShown
    width: 480
    height: 800
    visible: true

    readonly property string labelA: "SN:HQ2215AAAAA;PIN:123456;PID:A06C;MAC:C03B412210F1"
    readonly property string labelB: "SN:HQ2215BBBBB;PIN:654321;PID:A06C;MAC:C03B412210F2"

    Component {
        id: holderComponent
        Item {
            property var result: ({})
            width: 480
            height: 800
            CardQrLabel {
                objectName: "card"
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height
                hasQr: true
            }
        }
    }
    Component {
        id: pageComponent
        PageBatchProgramMobile {
            width: 480
            height: 800
        }
    }
    SignalSpy {
        id: closingSpy
        signalName: "closing"
    }
    SignalSpy {
        id: discardSpy
        signalName: "discardProduct"
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
    }

    function makeCard() {
        var holder = createTemporaryObject(holderComponent, testCase)
        var card = findChild(holder, "card")
        closingSpy.clear()
        closingSpy.target = card
        discardSpy.clear()
        discardSpy.target = card
        return card
    }

    function statusText(card) {
        return findChild(card, "stateLabel").text
    }

    // The state follows the bond job; failures show "Continue".
    function test_cardFollowsTheJob_data() {
        var bond = BatchProgram.Task.Bond
        var s = BatchProgram.BondState
        return [
            { tag: "looking", task: bond, taskState: s.NotBonded, state: "finding", text: "Finding product...", button: false },
            { tag: "bonding", task: bond, taskState: s.Bonding, state: "bonding", text: "Bonding...", button: false },
            { tag: "bonded", task: bond, taskState: s.Bonded, state: "bonded", text: "Product added", button: false },
            { tag: "wrong product", task: bond, taskState: s.WrongPid, state: "wrongPid", text: "Wrong product", button: true },
            { tag: "failed", task: bond, taskState: s.Error, state: "bondFailed", text: "Bonding failed", button: true },
            { tag: "no entry", task: -1, taskState: -1, state: "finding", text: "Finding product...", button: false },
            { tag: "other task", task: BatchProgram.Task.UpdateFirmware, taskState: s.Bonded, state: "finding",
              text: "Finding product...", button: false }
        ]
    }

    function test_cardFollowsTheJob(data) {
        var card = makeCard()
        card.open()
        card.task = data.task
        card.taskState = data.taskState
        compare(card.state, data.state)
        compare(statusText(card), data.text)
        compare(findChild(card, "errorButton").visible, data.button)
    }

    // A usual run: up, bonding, added; closes a second later although the job
    // has moved on, and says so once it has slid out.
    function test_cardBondedRun() {
        var card = makeCard()
        card.close()
        compare(closingSpy.count, 0)
        card.serial = "HQ2215AAAAA"
        card.pin = ""
        verify(!findChild(card, "pinLabel").visible)
        card.open()
        card.task = BatchProgram.Task.Bond
        card.taskState = BatchProgram.BondState.Bonding
        card.taskState = BatchProgram.BondState.Bonded
        compare(card.state, "bonded")
        card.task = BatchProgram.Task.None
        compare(card.state, "bonded")
        tryCompare(card, "state", "hidden", 2000)
        verify(!card.bondedResult)
        tryCompare(closingSpy, "count", 1, 2000)
        card.close()
        wait(600)
        compare(closingSpy.count, 1)
    }

    // "Continue" discards the product and then closes the card.
    function test_cardContinueAfterFailure() {
        var card = makeCard()
        card.open()
        card.task = BatchProgram.Task.Bond
        card.taskState = BatchProgram.BondState.Error
        var button = findChild(card, "errorButton")
        mouseClick(button)
        compare(discardSpy.count, 1)
        compare(card.state, "hidden")
        tryCompare(closingSpy, "count", 1, 2000)
    }

    // The name line shows a name the product reported, not its serial again.
    function test_cardNameLine() {
        var card = makeCard()
        var holder = card.parent
        holder.result = { model: { name: "HQ2215AAAAA", serial: "HQ2215AAAAA" } }
        var nameLabel = findChild(card, "nameLabel")
        verify(!nameLabel.visible)
        var lower = card.height
        holder.result = { model: { name: "Boat battery", serial: "HQ2215AAAAA" } }
        verify(nameLabel.visible)
        compare(nameLabel.text, "Boat battery")
        compare(card.height, lower + nameLabel.height)
    }

    // Ten seconds without the product: "Product not found"; the job reaching
    // Bonding afterwards turns the card by itself. The PIN goes to the
    // clipboard only through the button a long bond offers.
    function test_cardNotFoundThenBonding() {
        var card = makeCard()
        card.pin = "123456"
        var opened = Date.now()
        card.open()
        card.task = BatchProgram.Task.Bond
        card.taskState = BatchProgram.BondState.Idle
        wait(9000)
        // Still looking while less than the ten seconds (less a frame of the
        // timer's clock) have gone; a machine that stalled the wait past them
        // leaves the check undone.
        if (Date.now() - opened < 9980)
            compare(card.state, "finding")
        tryCompare(card, "state", "notFound", 3000)
        compare(statusText(card), "Product not found")
        verify(findChild(card, "errorButton").visible)
        card.taskState = BatchProgram.BondState.Bonding
        compare(card.state, "bonding")
        verify(!findChild(card, "copyPinButton").visible)
        tryVerify(function () { return findChild(card, "copyPinButton").visible }, 12000)
    }

    // Through the page: a label adds its product with the bond task and opens
    // the card; the same label again is ignored; "Done" stops reading and
    // hides the view; the back action hides the view instead of leaving.
    function test_mobilePageScans() {
        var page = createTemporaryObject(pageComponent, testCase)
        verify(page.scanView === null)
        page.openScanner()
        var view = page.scanView
        verify(view.visible)
        verify(page.blindPage)
        verify(page.customBackAction)
        var scanner = view.scanner
        verify(scanner !== null)
        var card = findChild(view, "card")
        closingSpy.clear()
        closingSpy.target = card

        // The camera would switch reading on.
        scanner.processFrames(true)
        scanner.injectLabelText(labelA)
        compare(page.devicesCount, 1)
        compare(page.deviceModel.get(0).serial, "HQ2215AAAAA")
        compare(page.deviceModel.get(0).task, BatchProgram.Task.Bond)
        compare(view.result.serial, "HQ2215AAAAA")
        compare(view.result.index, 0)
        compare(view.result.model.serial, "HQ2215AAAAA")
        verify(!scanner.processing)
        compare(card.state, "finding")
        // Reading is off while the card is up.
        scanner.injectLabelText(labelB)
        compare(page.devicesCount, 1)

        var tiles = findChild(view, "bottomBar")
        tryVerify(function () { return findChild(tiles, "tileCount") !== null })
        compare(findChild(tiles, "tileCount").text, "1")

        card.close()
        tryCompare(closingSpy, "count", 1, 2000)
        compare(Object.keys(view.result).length, 0)
        verify(scanner.processing)
        // A second reading of the same label opens no card.
        scanner.processFrames(false)
        scanner.processFrames(true)
        scanner.injectLabelText(labelA)
        compare(page.devicesCount, 1)
        compare(card.state, "hidden")
        scanner.injectLabelText(labelB)
        compare(page.devicesCount, 2)
        compare(card.state, "finding")
        tryCompare(findChild(tiles, "tileCount"), "text", "2")
        // "Continue" after a failure takes the product out again.
        page.deviceModel.setProperty(1, "taskState", BatchProgram.BondState.Error)
        compare(card.state, "bondFailed")
        mouseClick(findChild(card, "errorButton"))
        compare(page.devicesCount, 1)
        tryCompare(closingSpy, "count", 2, 2000)

        page.backPressed()
        verify(!view.visible)
        verify(!page.blindPage)
        page.openScanner()
        compare(page.scanView, view)
        verify(view.visible)
        mouseClick(findChild(view, "doneButton"))
        verify(!view.visible)
        verify(!scanner.processing)
    }
}
