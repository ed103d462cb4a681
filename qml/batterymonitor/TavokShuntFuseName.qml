import QtQml
import qml

// The name a user gave one fuse of a distributor. A new name renews the
// fuse's alert, which carries it.
ZUdiItem {
    id: root

    // The distributor set that binds the item and hands its changes on.
    property QtObject distributors: null
    // The fuse under "/Distributor/", as "A/Fuse/0".
    property string fuse: ""

    bind: distributors && fuse !== "" ? distributors._p(fuse + "/Name") : ""
    text: value === undefined || value === null ? "" : String(value)
    onValueChanged: {
        if (distributors)
            distributors._fuse(root)
    }
}
