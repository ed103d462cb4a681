import QtQuick
import QtQml
import QtTest
import com.tamselo.kxlib 1.0
import com.tamselo.tamselo_connect 1.0

TestCase {
    id: testCase
    name: "DeviceList"

    // Role numbers of the device list: 0x101 "path", 0x107 "customName".
    readonly property int pathRole: 0x101

    function paths(model, role) {
        var out = []
        for (var row = 0; row < model.rowCount(); ++row)
            out.push(model.data(model.index(row, 0), role))
        return out
    }

    function addDevice(uid, name, connection) {
        TestTree.addService(uid)
        if (name !== undefined)
            TestTree.produce(uid + "/CustomName", name)
        if (connection !== undefined)
            TestTree.produce(uid + "/Mgmt/Connection", connection)
        TestTree.setState(uid, 4)
    }

    function cleanup() {
        localDevices.setUserInteracting(false)
        TestTree.clear()
    }

    // Names differ in their first letter's case the same way, so the order
    // holds whatever locale the runner has.
    function test_listOrdersAndFilters() {
        addDevice("dev.c", "Cellar")
        addDevice("dev.b", "Barn")
        addDevice("dev.w", "zz wired", "USB")
        addDevice("dev.x", "Attic")
        TestTree.produce("dev.x/Interfaces/ParentDevice",
                         "com.duraraverodiz.swinterface.mqtt_qpn_7")
        TestTree.addService("dev.idle")
        // Wired devices are known and come first, then the others by name;
        // the portal gateway and the device not yet synchronized are hidden.
        tryVerify(function() {
            return JSON.stringify(paths(localDevices, pathRole))
                    === JSON.stringify(["dev.w", "dev.b", "dev.c"])
        })
        TestTree.setState("dev.b", 1)
        tryVerify(function() {
            return JSON.stringify(paths(localDevices, pathRole))
                    === JSON.stringify(["dev.w", "dev.c"])
        })
    }

    function test_sortWaitsWhileInteracting() {
        addDevice("dev.a", "Alpha")
        addDevice("dev.b", "Bravo")
        tryVerify(function() {
            return JSON.stringify(paths(localDevices, pathRole))
                    === JSON.stringify(["dev.a", "dev.b"])
        })
        localDevices.setUserInteracting(true)
        TestTree.produce("dev.a/CustomName", "Zulu")
        wait(50)
        compare(paths(localDevices, pathRole), ["dev.a", "dev.b"])
        localDevices.setUserInteracting(false)
        tryVerify(function() {
            return JSON.stringify(paths(localDevices, pathRole))
                    === JSON.stringify(["dev.b", "dev.a"])
        })
    }

    Component {
        id: childListComponent
        Item {
            property alias children_: childModel
            property alias sorted: sorted
            KxQItemTableModel {
                id: services
                flags: KxQItemTableModel.AddNonLeaves
                uid: ""
            }
            KxQItemChildModel {
                id: childModel
                model: services
                childId: "CustomName"
                sortDelegate: Component {
                    KxQItemSortDelegate {
                        sortValue: (item.value || "") + "|" + buddy.id
                    }
                }
            }
            KxQItemSortTableModel {
                id: sorted
                model: childModel
                sortRole: 264
                sortColumn: childModel.sortValueColumn
            }
        }
    }

    function test_childModelSortsByDelegateValue() {
        addDevice("gw.1", "pump")
        addDevice("gw.2", "Attic")
        var list = createTemporaryObject(childListComponent, testCase)
        verify(list)
        compare(list.children_.sortValueColumn, 1)
        tryVerify(function() {
            return JSON.stringify(paths(list.sorted, 264))
                    === JSON.stringify(["Attic|gw.2", "pump|gw.1"])
        })
        addDevice("gw.3", "Cellar")
        TestTree.produce("gw.1/CustomName", "Barn")
        tryVerify(function() {
            return JSON.stringify(paths(list.sorted, 264))
                    === JSON.stringify(["Attic|gw.2", "Barn|gw.1", "Cellar|gw.3"])
        })
    }
}
