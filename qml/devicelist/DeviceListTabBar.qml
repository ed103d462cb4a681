import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The device list's two tabs, "Local" and "Remote", in the profile's colours.
// The page shows one bar in the tool bar of a small screen and another over
// the lists of a large one.
TabBar {
    readonly property string _tr: Translations.translationEvent

    Material.background: VStyle.toolbarProfileColor
    Material.foreground: VStyle.titleTextColor
    Material.accent: VStyle.accentProfileColor
    TabButton {
        id: localTab
        text: qsTr("Local") + _tr
        Material.accent: VStyle.primaryProfileContrastColor
        background: SquareRipple {
            implicitHeight: localTab.Material.touchTarget
            control: localTab
        }
    }
    TabButton {
        id: remoteTab
        text: qsTr("Remote") + _tr
        Material.accent: VStyle.primaryProfileContrastColor
        background: SquareRipple {
            implicitHeight: remoteTab.Material.touchTarget
            control: remoteTab
        }
    }
}
