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
    Component {
        id: selectionComponent
        DialogProductsSelection {}
    }
    SignalSpy {
        id: acceptedSpy
        signalName: "accepted"
    }
    SignalSpy {
        id: addSpy
        signalName: "addProduct"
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

    function cleanup() {
        TestTree.clear()
    }

    function shownServices(dialog) {
        var out = []
        for (var i = 0; i < dialog.selectedModel.count; ++i)
            out.push(dialog.selectedModel.get(i).service)
        return out
    }

    // The first tick fixes the product; the description 2 is the one read at
    // the tick; OK hands back the ticked rows only, in row order.
    function test_productsSelection() {
        var units = [["ble_a1", 0xA06C, "BLE 11:22"], ["ble_b1", 0xA06B, "BLE 33:44"],
                     ["ble_a2", 0xA06C, undefined], ["ble_a3", 0xA06C, "BLE 55:66"]]
        var model = []
        for (var i = 0; i < units.length; ++i) {
            TestTree.addService(units[i][0])
            if (units[i][2] !== undefined)
                TestTree.produce(units[i][0] + "/Description2", units[i][2])
            model.push(candidate(units[i][0], units[i][1]))
        }
        var dialog = createTemporaryObject(selectionComponent, testCase, { model: model })
        addSpy.target = dialog
        compare(dialog.title, "Select product(0)")
        compare(shownServices(dialog), ["ble_a1", "ble_b1", "ble_a2", "ble_a3"])

        dialog.open()
        tryCompare(dialog, "opened", true)
        var list = findChild(dialog.contentItem, "productList")
        // By service: a rebuild replaces the rows, and the view lays the new
        // ones out a moment later.
        function tick(service) {
            var row = null
            tryVerify(function () {
                for (var i = 0; i < list.count && !row; ++i) {
                    var item = list.itemAtIndex(i)
                    if (item && item.index === i && item.service === service)
                        row = item
                }
                return row !== null
            })
            var check = findChild(row, "productCheck")
            check.toggle()
            check.toggled()
        }
        tick("ble_a1")
        compare(dialog.selectedPid, 0xA06C)
        compare(shownServices(dialog), ["ble_a1", "ble_a2", "ble_a3"])
        compare(dialog.title, "Select product(1)")
        // A later change of the description is not taken.
        TestTree.produce("ble_a1/Description2", "BLE 77:88")
        tick("ble_a2")
        tick("ble_a2")
        compare(dialog.selectedCount, 1)
        compare(dialog.selectedPid, 0xA06C)
        // Reopening shows every product again, the tick kept.
        dialog.close()
        tryCompare(dialog, "visible", false)
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.selectedPid, 0)
        compare(shownServices(dialog), ["ble_a1", "ble_b1", "ble_a2", "ble_a3"])
        compare(dialog.selectedCount, 1)
        tick("ble_a3")
        tick("ble_a2")
        dialog.accept()
        compare(addSpy.count, 3)
        compare([addSpy.signalArguments[0][0], addSpy.signalArguments[1][0], addSpy.signalArguments[2][0]],
                ["BLE 11:22", "", "BLE 55:66"])
        // Clearing the last tick frees the product.
        tick("ble_a1")
        tick("ble_a2")
        tick("ble_a3")
        compare(dialog.selectedPid, 0)
        compare(shownServices(dialog), ["ble_a1", "ble_b1", "ble_a2", "ble_a3"])

        addSpy.clear()
        var none = createTemporaryObject(selectionComponent, testCase, { model: model })
        addSpy.target = none
        none.open()
        tryCompare(none, "opened", true)
        none.accept()
        compare(addSpy.count, 0)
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
