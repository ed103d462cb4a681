import QtQuick
import qml

// The window of the inverter/charger settings page tests: the flags that the
// device page frame gives its settings pages, which the pages read by name,
// and the item sets and pages the cases open, as components.
Item {
    id: top
    width: 400
    height: 800

    readonly property string uid: "inverter.0"
    // What the device page frame gives its settings pages.
    property bool isDemoProduct: false
    property bool connected: true
    property bool isBetaFirmware: false

    readonly property Component qfItems: Component {
        ZUdiItemsRodavaviDA {
            bindPrefix: top.uid
        }
    }
    readonly property Component hsItems: Component {
        ZUdiItemsDorvaHS {
            bindPrefix: top.uid
        }
    }
    readonly property Component qfRoot: Component {
        PageSettingsRodavaviDA {
            width: 400
            height: 800
        }
    }
    readonly property Component hsRoot: Component {
        PageSettingsDorvaHS {
            width: 400
            height: 800
        }
    }
    readonly property Component batteryPage: Component {
        PageSettingsRodavaviDABattery {
            width: 400
            height: 800
        }
    }
    readonly property Component dynCutoffPage: Component {
        PageSettingsRodavaviDADynCutoff {
            width: 400
            height: 800
        }
    }
    readonly property Component inverterPage: Component {
        PageSettingsRodavaviDAInverter {
            width: 400
            height: 800
        }
    }
    readonly property Component auxPage: Component {
        PageSettingsRodavaviDAAuxInput {
            width: 400
            height: 800
        }
    }
    readonly property Component acInputPage: Component {
        PageSettingsRodavaviDAAcInput {
            width: 400
            height: 800
        }
    }
    readonly property Component systemPage: Component {
        PageSettingsRodavaviDASystem {
            width: 400
            height: 800
        }
    }
    readonly property Component relayPage: Component {
        PageSettingsRodavaviDARelay {
            width: 400
            height: 800
        }
    }
    readonly property Component essPage: Component {
        PageSettingsRodavaviDAEss {
            width: 400
            height: 800
        }
    }
    readonly property Component hsEssPage: Component {
        PageSettingsDorvaHSEss {
            width: 400
            height: 800
        }
    }
    readonly property Component generalPage: Component {
        PageSettingsRodavaviDAGeneral {
            width: 400
            height: 800
        }
    }
    readonly property Component gridPage: Component {
        GridRowsFixturePage {
            width: 400
            height: 800
        }
    }
}
