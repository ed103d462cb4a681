import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// Every base control of the module on one page, for screenshots in the light
// and the dark theme. Nothing here talks to a device: rows show set texts or
// values held in their own unbound items.
Rectangle {
    id: root

    width: 1240
    height: 780
    color: VStyle.settingsPageBackground

    Material.theme: VStyle._dark ? Material.Dark : Material.Light

    readonly property real columnWidth: 400

    // Rows and dialogs size themselves after the window.
    Component.onCompleted: {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    Row {
        x: 12
        y: 0
        spacing: 12

        // Bar, texts, buttons, icons and indicators.
        Column {
            width: root.columnWidth
            spacing: 10

            VToolBar {
                width: parent.width
                title: "Gallery"
                useDefaultToolbarHeight: true

                // Drawn in the bar's title colour: it belongs on a bar.
                ButtonFlat {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Material.foreground: VStyle.titleTextColor
                }
            }

            VLabel {
                text: "VLabel: normal text"
            }
            VLabel {
                text: "VLabel: description colour"
                color: VStyle.descriptionTextColor
            }

            Row {
                spacing: 8
                VButton {
                    text: "VButton"
                }
                VButton {
                    text: "Outline"
                    outline: true
                }
                VButton {
                    text: "Disabled"
                    enabled: false
                }
            }

            Row {
                spacing: 8
                FlatButton {
                    visible: true
                    text: "Flat"
                    iconName: "settings"
                }
                IconButton {
                    text: "Icon"
                    iconName: "refresh"
                }
            }

            IconButtonRow {
                width: parent.width
                text: "IconButtonRow: a full-width action"
                iconName: "add"
            }

            Row {
                spacing: 16
                Repeater {
                    model: ["warning", "bluetooth", "settings", "battery_full", "wb_sunny", "sync"]
                    IconFont {
                        required property string modelData
                        name: modelData
                        color: VStyle.normalTextColor
                    }
                }
                Rectangle {
                    width: 36
                    height: 24
                    color: VStyle.buttonBackgroundColor
                    radius: 4
                    VBadge {
                        visible: true
                        text: "3"
                    }
                }
            }

            Row {
                spacing: 24
                VBusyIndicator {
                    running: true
                }
                RefreshingIndicator {
                    run: true
                    showScale: 1
                }
                RssiIndicator {
                    width: 24
                    height: 24
                    rssi: -80
                    strength: 3
                    lastChange: new Date().getTime()
                }
                RssiStatusIcon {}
            }

            InfoBox {
                width: parent.width
                text: "InfoBox: a message that wraps over more than one line in this column."
            }
        }

        // Value rows sit on the device pane, in its title colour; the
        // settings rows in groups on the page.
        Column {
            width: root.columnWidth
            spacing: 0

            Rectangle {
                width: parent.width
                height: valueRows.height + 16
                color: VStyle.devicePaneColor

                Column {
                    id: valueRows
                    y: 8
                    width: parent.width

                    IconValueRow {
                        width: parent.width
                        description: "Battery voltage"
                        text: "12.84V"
                        iconName: "battery_full"
                    }
                    IconValueRow {
                        width: parent.width
                        description: "Solar power"
                        text: "412W"
                        iconName: "wb_sunny"
                        showInfoButton: true
                    }
                    IconValueRowSwitch {
                        width: parent.width
                        description: "IconValueRowSwitch"
                        checked: true
                    }
                    IconValueRowButton {
                        width: parent.width
                        description: "IconValueRowButton"
                        text: "Start"
                    }
                    IconValueRowSpinBox {
                        width: parent.width
                        description: "Charge current"
                        unit: "A"
                        decimals: 0
                        from: 6
                        to: 32
                        Component.onCompleted: item.value = 16
                    }
                    IconValueRowComboBox {
                        width: parent.width
                        description: "Relay mode"
                        values: ListModel {
                            ListElement { text: "Open"; value: 0 }
                            ListElement { text: "Closed"; value: 1 }
                        }
                        Component.onCompleted: item.value = 1
                    }
                    Item {
                        width: parent.width
                        height: 56
                        WidgetValueBar {
                            x: 16
                            y: 8
                            width: parent.width - 32
                            min: 0
                            max: 100
                            value: 64
                            unit: "%"
                            decimals: 0
                            showMarkers: true
                        }
                    }
                }
            }

            ItemsGroup {
                headerText: "ItemsGroup header"
                footerText: "ItemsGroup footer text"

                ActionRowItem {
                    width: parent.width
                    name: "ActionRowItem"
                    description: "A settings row with a control at its end"
                    Switch {
                        checked: false
                    }
                }
                ActionRowItem {
                    width: parent.width
                    name: "Second row"
                    description: "Checked"
                    Switch {
                        checked: true
                    }
                }
            }
        }

        // A message dialog, kept inside its own area rather than over the page.
        Item {
            id: dialogArea
            width: root.columnWidth
            height: 360

            VMessageDialog {
                id: messageDialog
                parent: dialogArea
                modal: false
                dim: false
                closePolicy: Popup.NoAutoClose
                title: "VMessageDialog"
                text: "A question with a <a href=\"https://example.com\">link</a> in it."
            }

            // A popup opens only once its item sits in a window.
            Timer {
                running: dialogArea.Window.window !== null
                interval: 0
                onTriggered: messageDialog.open()
            }
        }
    }
}
