import QtQuick
import QtTest
import qml

// The batch page's controls: the product dialog's grouping and its click,
// the choice button's size rules and the viewfinder marks following a resize.
TestCase {
    id: testCase
    name: "BatchControls"
    when: windowShown
    width: 480
    height: 640
    visible: true

    Component {
        id: dialogComponent
        DialogAggregatedPids {}
    }
    Component {
        id: buttonComponent
        ButtonWithDescription {}
    }
    Component {
        id: frameComponent
        CornerFrame {}
    }
    SignalSpy {
        id: acceptedSpy
        signalName: "accepted"
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function candidate(uid, pid) {
        return { service: uid, items: { "ProductId": { value: pid } } }
    }

    function test_groupedProducts() {
        var dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.model = [candidate("a", 0xA06C), candidate("b", 0xA06B), candidate("c", 0xA06C),
                        candidate("d", undefined), candidate("e", 0xA06C), candidate("f", 0xA06B),
                        candidate("g", null)]
        var rows = []
        for (var i = 0; i < dialog.groupedModel.count; ++i)
            rows.push(dialog.groupedModel.get(i).productId + "x" + dialog.groupedModel.get(i).count)
        compare(rows, [String(0xA06B) + "x2", String(0xA06C) + "x3"])

        acceptedSpy.target = dialog
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.selectedPid, 0)
        var list = findChild(dialog.contentItem, "pidList")
        tryVerify(function () { return list.itemAtIndex(1) !== null })
        compare(findChild(list.itemAtIndex(1), "countBadge").text, "3")
        list.itemAtIndex(1).clicked()
        compare(acceptedSpy.count, 1)
        compare(dialog.selectedPid, 0xA06C)

        dialog.model = []
        compare(dialog.groupedModel.count, 0)
    }

    function test_buttonSize() {
        var plain = createTemporaryObject(buttonComponent, testCase, { name: "USB" })
        compare(plain.width, 150)
        compare(plain.height, 150)
        var sized = createTemporaryObject(buttonComponent, testCase, {
            implicitWidth: 220, implicitHeight: 180, buttonIcon: "",
            description: "A long description that cannot fit on one line of this button" })
        compare(sized.width, 220)
        compare(sized.height, 180)
        // No picture: the box keeps its width and its top margin only.
        var box = findChild(sized, "pictureBox")
        compare(box.width, 64)
        compare(box.height, 16)
        verify(findChild(sized, "descriptionLabel").lineCount > 1)
    }

    function test_cornerMarksFollowTheSize() {
        var frame = createTemporaryObject(frameComponent, testCase, { width: 200, height: 100 })
        var path = frame.children[0].data[0]
        function xs() {
            var out = []
            for (var i = 0; i < path.pathElements.length; ++i)
                out.push(path.pathElements[i].x + "," + path.pathElements[i].y)
            return out
        }
        compare(path.startX, 16)
        compare(path.startY, 41)
        compare(xs(), ["16,16", "41,16", "159,16", "184,16", "184,41", "184,59", "184,84", "159,84",
                       "41,84", "16,84", "16,59"])
        frame.width = 300
        frame.height = 120
        compare(xs()[0], "16,16")
        compare(xs()[3], "284,16")
        compare(xs()[7], "259,104")
    }
}
