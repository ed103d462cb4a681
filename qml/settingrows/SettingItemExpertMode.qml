import QtQuick
import qml

// The switch in front of a page's expert rows. Switching on asks first, and
// only an accepted caution turns expert mode on; switching off turns it off
// at once. The switch keeps no device value: every visit starts with it off.
SettingItemSwitch {
    id: root

    property alias cautionTitle: caution.title
    property alias cautionText: caution.text

    // The user's choice: true once the caution is accepted, false when the
    // switch goes off.
    signal expertModeChosen(bool on)

    item: ZUdiItem {
        value: 0
    }
    onToggled: {
        if (checked)
            caution.open()
        else
            root.expertModeChosen(false)
    }

    VMessageDialog {
        id: caution
        objectName: "expertDialog"
        onAccepted: root.expertModeChosen(true)
        onRejected: root.item.value = 0
    }
}
