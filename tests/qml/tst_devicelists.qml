import QtQuick
import QtTest
import com.tamselo.tamselo_connect 1.0

// The device lists QML creates for itself, over the live item tree.
TestCase {
    id: testCase
    name: "DeviceLists"

    Component {
        id: parentsComponent
        ParentDevicesList {}
    }
    Component {
        id: filteredComponent
        KxQItemFilteredList {}
    }
    Component {
        id: updatesComponent
        DeviceUpdatesList {}
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_parentChainFollowsLinks() {
        TestTree.addService("qml.lists.child")
        TestTree.addService("qml.lists.parent")
        TestTree.produce("qml.lists.child/Interfaces/ParentDevice", "qml.lists.parent")
        var parents = createTemporaryObject(parentsComponent, testCase,
                                            { serviceName: "qml.lists.child" })
        compare(parents.rowCount(), 2)
        compare(parents.rootService, "qml.lists.parent")

        // Cutting the link leaves the device alone in its chain.
        TestTree.produce("qml.lists.child/Interfaces/ParentDevice", "")
        tryCompare(parents, "rootService", "qml.lists.child")
        compare(parents.rowCount(), 1)
    }

    function test_filteredListFollowsValues() {
        var list = createTemporaryObject(filteredComponent, testCase, {
            uidFilter: ["^qml\\.lists\\."],
            itemsValueFilter: { "ProductId": "A04" }
        })
        TestTree.addService("qml.lists.solar")
        TestTree.addService("qml.lists.other")
        TestTree.produce("qml.lists.solar/ProductId", "0xA042")
        TestTree.produce("qml.lists.other/ProductId", "0xC030")
        tryVerify(function() { return list.model.length === 1 })
    }

    function test_updatesListWithoutOffers() {
        TestTree.addService("qml.lists.device")
        var updates = createTemporaryObject(updatesComponent, testCase,
                                            { serviceName: "qml.lists.device" })
        compare(updates.availableUpdates, 0)
        compare(updates.hasMandatory, false)
    }
}
