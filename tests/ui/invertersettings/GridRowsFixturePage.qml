import QtQuick
import qml

// The grid page with one row of each grid-code kind, as its parameter
// subpages place them.
PageSettingsRodavaviDAGrid {
    GridCodeSettingItemSpinBox {
        objectName: "spinRow"
        item: items.grid_settings.acInOverVoltage10Min
    }
    GridCodeSettingItemSpinBoxRange {
        objectName: "rangeRow"
        item: items.grid_settings.acInRpCosPhi
    }
    GridCodeSettingItemRadioButtonDialog {
        objectName: "radioRow"
        item: items.grid_settings.acIn1LomDetection
    }
    GridCodeSettingItemSwitch {
        objectName: "switchRow"
        item: items.grid_settings.monitorPeNeutralVoltage
    }
}
