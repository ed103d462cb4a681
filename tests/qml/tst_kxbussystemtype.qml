import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The system-type row in a list and the unit picture: the description and
// unit-count lines, choosing rows through the exclusive group, the waveform
// per type, and the picture's grey look, LED frames and scan disc.
Item {
    id: top
    width: 400
    height: 600

    ButtonGroup { id: group }
    ListModel {
        id: types
        ListElement { type: "parallel"; name: "Parallel"; description: ""; unitsInfo: "" }
        ListElement { type: "threePhase"; name: "Three Phase"; description: "x"; unitsInfo: "A total of three units are required" }
        ListElement { type: "splitPhase180"; name: "Split phase 180 degrees"; description: ""; unitsInfo: "A total of two units are required" }
    }
    ListView {
        id: list
        width: 400
        height: 400
        model: types
        currentIndex: -1
        delegate: DelegateKxbusSystemType {
            buttonGroup: group
            enabled: index !== 1
        }
    }
    IconDorvaSysConfig { id: icon; x: 100; y: 450 }

    TestCase {
        name: "KxbusSystemType"
        when: windowShown

        function row(i) {
            list.currentIndex = -1
            return list.itemAtIndex(i)
        }

        function test_rows_data() {
            return [
                { tag: "parallel", i: 0, description: false, unitsInfo: false, sine: "qrc:/theme/sine_single.svg" },
                { tag: "disabled with a description", i: 1, description: true, unitsInfo: true, sine: "qrc:/theme/sine_three_phase.svg" },
                { tag: "split phase", i: 2, description: false, unitsInfo: false, sine: "qrc:/theme/sine_split_180.svg" },
            ]
        }
        function test_rows(data) {
            var r = row(data.i)
            verify(r)
            compare(findChild(r, "typeDescription").visible, data.description)
            compare(findChild(r, "typeUnitsInfo").visible, data.unitsInfo)
            compare(String(findChild(r, "typeSine").source), data.sine)
            compare(r.getSineIcon("other"), "")
        }

        function test_choosingRows() {
            var first = list.itemAtIndex(0)
            var third = list.itemAtIndex(2)
            mouseClick(findChild(first, "typeRowButton"))
            compare(list.currentIndex, 0)
            compare(first.selected, true)
            mouseClick(findChild(third, "typeRowButton"))
            compare(list.currentIndex, 2)
            compare(first.selected, false)
            compare(third.selected, true)
            // A disabled row cannot be chosen.
            mouseClick(findChild(list.itemAtIndex(1), "typeRowButton"))
            compare(list.currentIndex, 2)
            compare(list.itemAtIndex(1).selected, false)
        }

        function test_unitPicture() {
            compare(icon.source, "qrc:/theme/ic_dorva_simplified.svg")
            compare(findChild(icon, "scanDisc").visible, false)
            icon.configured = false
            tryCompare(icon, "_saturation", -0.8, 1000)
            icon.flashLeds = true
            compare(icon.source, "qrc:/theme/ic_dorva_simplified_leds_2.svg")
            tryCompare(icon, "source", "qrc:/theme/ic_dorva_simplified_leds_1.svg", 1000)
            icon.flashLeds = false
            compare(icon.source, "qrc:/theme/ic_dorva_simplified.svg")
            icon.scanAnimation = true
            compare(findChild(icon, "scanDisc").visible, true)
            compare(findChild(icon, "scanDisc").width, icon.width + 40)
        }
    }
}
