import QtQuick
import QtQml
import QtTest
import com.tamselo.kxlib 1.0

TestCase {
    id: testCase
    name: "KxQuickItem"

    Component {
        id: quickItemComponent
        KxQuickItem {}
    }

    Component {
        id: listComponent
        Item {
            property alias table: table
            property alias sorted: sorted
            property alias rows: rows
            KxQItemTableModel {
                id: table
                flags: KxQItemTableModel.AddLeaves
                columns: ["", "Value"]
            }
            KxQItemSortTableModel {
                id: sorted
                model: table
                filterFlags: KxQItemSortTableModel.FilterOffline
                sortRole: KxQItemTableModel.ValueRole
                sortColumn: 0
            }
            Instantiator {
                id: rows
                model: sorted
                delegate: QtObject {
                    property string rowId: model.id
                    property var rowValue: model.value
                    property int rowState: model.state
                }
            }
        }
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_enumsMatchTreeStates() {
        compare(KxQuickItem.Idle, 0)
        compare(KxQuickItem.Offline, 1)
        compare(KxQuickItem.Requested, 2)
        compare(KxQuickItem.Storing, 3)
        verify(KxQuickItem.Synchronized === 4)
        compare(KxQuickItem.Preview, 5)
        compare(KxQItemTableModel.AddNonLeaves | KxQItemTableModel.DontAddItem, 0x1008)
        compare(KxQItemTableModel.ItemRole, 263)
    }

    function test_bindingFollowsProducedValues() {
        TestTree.addService("com.test.qml")
        var quick = createTemporaryObject(quickItemComponent, testCase,
                                          { uid: "com.test.qml/Dc/0/Voltage" })
        verify(TestTree.isWatched("com.test.qml/Dc/0/Voltage"))
        compare(quick.value, undefined)
        compare(quick.text, "--")

        var valueSpy = createTemporaryQmlObject(
                    "import QtTest; SignalSpy { signalName: 'valueChanged' }", testCase)
        valueSpy.target = quick
        TestTree.produce("com.test.qml/Dc/0/Voltage", 12.5, KxQuickItem.Synchronized)
        compare(valueSpy.count, 1)
        compare(quick.value, 12.5)
        compare(quick.state, KxQuickItem.Synchronized)
        quick.unit = "V"
        quick.decimals = 2
        compare(quick.text, "12.50V")

        TestTree.setState("com.test.qml/Dc/0/Voltage", KxQuickItem.Offline)
        compare(quick.state, KxQuickItem.Offline)

        TestTree.produceProperty("com.test.qml/Dc/0/Voltage", "max", 60)
        compare(quick.max, 60)

        quick.uid = ""
        verify(!TestTree.isWatched("com.test.qml/Dc/0/Voltage"))
        quick.value = 3
        compare(quick.value, 3)
    }

    function test_bindingWaitsForService() {
        var quick = createTemporaryObject(quickItemComponent, testCase,
                                          { uid: "com.test.late/Serial" })
        compare(quick.value, undefined)
        TestTree.addService("com.test.late")
        TestTree.produce("com.test.late/Serial", "HQ1", KxQuickItem.Synchronized)
        compare(quick.value, "HQ1")
    }

    function test_tableAndSortModelRoles() {
        TestTree.addService("com.test.list")
        TestTree.produce("com.test.list/b", 20, KxQuickItem.Synchronized)
        TestTree.produce("com.test.list/a", 30, KxQuickItem.Synchronized)
        TestTree.produce("com.test.list/c", 10, KxQuickItem.Synchronized)
        var list = createTemporaryObject(listComponent, testCase)
        list.table.uid = "com.test.list"
        compare(list.table.rowCount(), 3)
        compare(list.rows.count, 3)
        var ids = []
        for (var i = 0; i < list.rows.count; ++i)
            ids.push(list.rows.objectAt(i).rowId)
        compare(ids, ["c", "b", "a"])
        compare(list.rows.objectAt(0).rowValue, 10)
        compare(list.rows.objectAt(0).rowState, KxQuickItem.Synchronized)

        TestTree.setState("com.test.list/c", KxQuickItem.Offline)
        compare(list.rows.count, 2)
        compare(list.rows.objectAt(0).rowId, "b")

        TestTree.remove("com.test.list/b")
        compare(list.rows.count, 1)
        compare(list.rows.objectAt(0).rowId, "a")
    }
}
