import QtQml
import qml

// The state of one fuse of a distributor (not available, not used, ok,
// blown), whose change raises or withdraws the fuse's alert.
ZUdiItem {
    id: root

    // The distributor set that binds the item and hands its changes on.
    property QtObject distributors: null
    // The fuse under "/Distributor/", as "A/Fuse/0".
    property string fuse: ""

    bind: distributors && fuse !== "" ? distributors._p(fuse + "/Status") : ""
    text: distributors && distributors.list ? distributors.list.fuseStatusText(root) : "--"
    alertSource: true
    onValueChanged: {
        if (distributors)
            distributors._fuse(root)
    }
}
