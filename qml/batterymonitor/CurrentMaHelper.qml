import QtQml
import qml

// The battery current of a device that also reports it in milliamperes, for
// the read-outs of chargers: the milliampere value while it is there and the
// device is reached directly, else the plain path a gateway publishes.
QtObject {
    id: root

    property string bindPrefix: ""
    readonly property bool isMqtt: bindPrefix.indexOf(".mqtt") !== -1

    readonly property ZUdiItem _batteryCurrent: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Dc/0/Current")
        unit: "A"
        decimals: 2
    }
    readonly property ZUdiItem _batteryCurrentMa: ZUdiItem {
        bind: Utils.optPath(!root.isMqtt, root.bindPrefix, "/Dc/0/Current_ma")
        unit: "A"
        decimals: 2
    }
    readonly property ZUdiItem batteryCurrent: isMqtt || !_batteryCurrentMa.valid ? _batteryCurrent : _batteryCurrentMa
}
