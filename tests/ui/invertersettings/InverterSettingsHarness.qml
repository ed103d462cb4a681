import QtQuick
import qml

// What a QF device page gives its settings pages, over a scanned device: the
// family's item set and the frame's flags that the pages read by name.
Item {
    id: harness

    property string bindPrefix: ""
    property bool isDemoProduct: false
    property bool connected: true
    property bool isBetaFirmware: false
    readonly property alias items: set

    function open(name) {
        var component = {
            "grid": gridPage,
            "general": generalPage,
            "battery": batteryPage,
            "system": systemPage,
            "relay": relayPage
        }[name]
        return component.createObject(harness, {
                                          "bindPrefix": harness.bindPrefix,
                                          "items": set
                                      })
    }

    anchors.fill: parent

    ZUdiItemsRodavaviDA {
        id: set
        bindPrefix: harness.bindPrefix
    }
    Component {
        id: gridPage
        PageSettingsRodavaviDAGrid {
            anchors.fill: parent
        }
    }
    Component {
        id: generalPage
        PageSettingsRodavaviDAGeneral {
            anchors.fill: parent
        }
    }
    Component {
        id: batteryPage
        PageSettingsRodavaviDABattery {
            anchors.fill: parent
        }
    }
    Component {
        id: systemPage
        PageSettingsRodavaviDASystem {
            anchors.fill: parent
        }
    }
    Component {
        id: relayPage
        PageSettingsRodavaviDARelay {
            anchors.fill: parent
        }
    }
}
