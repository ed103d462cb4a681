import QtQml
import qml

// The link state of one distributor (not available, connected, no bus
// power, communication lost), whose change raises or withdraws its alert.
ZUdiItem {
    id: root

    // The distributor set that binds the item and hands its changes on.
    property QtObject distributors: null
    // The distributor's letter, "A" to "H".
    property string letter: ""

    bind: distributors && letter !== "" ? distributors._p(letter + "/Status") : ""
    text: distributors && distributors.list ? distributors.list.distributorStatusText(root) : "--"
    alertSource: true
    onValueChanged: {
        if (distributors && distributors.list)
            distributors.list.handleDistributorAlarm(root)
    }
}
