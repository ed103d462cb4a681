import QtQuick
import QtQuick.Controls
import qml

// The solar side: whether a built-in solar charger may charge (units that
// have that switch), partial shading detection, and the trackers' names and
// visibility.
SettingsPage {
    id: root

    readonly property int nroOfTrackers: items !== null && items.live_data.nrOfTrackers.valid
                                         && Number(items.live_data.nrOfTrackers.value) > 1
                                         ? Number(items.live_data.nrOfTrackers.value) : 0
    readonly property var _solar: items ? items.solar_settings : null
    readonly property var _enable: _solar && _solar.enableSolarCharger !== undefined
                                   ? _solar.enableSolarCharger : null
    readonly property bool hasAcInput: items !== null && items.capabilities.isInverterCharger !== undefined
                                       && !!items.capabilities.isInverterCharger.value
    readonly property bool hasEnableSolarCharger: _enable !== null && _enable.valid
    // Once a tracker row had a value, its group stays.
    property bool _namesSeen: false
    property bool _visibilitySeen: false

    function _copyEnable() {
        enableCopy.value = _enable && _enable.valid ? Number(_enable.value) : 0
    }

    function _tracker(kind, n) {
        return items ? items.live_data[kind + "Tr" + n] : null
    }

    title: qsTr("Solar")

    Component.onCompleted: _copyEnable()

    Connections {
        target: root._enable
        function onValueChanged() {
            root._copyEnable()
        }
    }

    CardSettingsNotification {
        objectName: "solarDisabledCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Solar charger disabled")
        description: root.hasAcInput ? qsTr("Charging is only possible from the grid.") : ""
        show: root.hasEnableSolarCharger && !root._enable.value
    }

    ItemsGroup {
        show: root.hasEnableSolarCharger

        // On a copy of the enable item: switching off is asked first.
        SettingItemSwitch {
            objectName: "solarEnabledRow"
            name: qsTr("Solar charger enabled")
            item: ZUdiItem {
                id: enableCopy
            }
            writtenItem: root._enable
            onWriteRefused: root._copyEnable()

            onToggled: {
                if (checked)
                    root._enable.setValue(1)
                else
                    disableDialog.open()
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("PV optimization")

        SettingItemSwitch {
            objectName: "partialShadingRow"
            name: qsTr("Partial shading detection")
            description: qsTr("Enable for best performance")
            item: root._solar ? root._solar.partialShadingDetection : null
        }
    }

    ItemsGroup {
        headerText: qsTr("PV trackers names")
        show: root.nroOfTrackers > 1 && root._namesSeen

        Repeater {
            model: root.nroOfTrackers

            SettingItemText {
                required property int index
                readonly property int tracker: index + 1

                objectName: "trackerNameRow" + tracker
                name: qsTr("Solar %1").arg(tracker)
                item: root._tracker("pvName", tracker)
                visible: item !== null && (item.valid || item.isSynchronized)

                onVisibleChanged: {
                    if (visible)
                        root._namesSeen = true
                }
                Component.onCompleted: onVisibleChanged()
                onClicked: {
                    nameDialog.target = item
                    nameDialog.title = name
                    nameDialog.open()
                }
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("PV trackers visibility")
        show: root.nroOfTrackers > 1 && root._visibilitySeen

        Repeater {
            model: root.nroOfTrackers

            SettingItemSwitch {
                required property int index
                readonly property int tracker: index + 1

                objectName: "trackerVisibilityRow" + tracker
                name: qsTr("Solar %1").arg(tracker)
                item: root._tracker("pvEnabled", tracker)
                visible: item !== null && item.valid

                onVisibleChanged: {
                    if (visible)
                        root._visibilitySeen = true
                }
                Component.onCompleted: onVisibleChanged()
            }
        }
    }

    VMessageDialog {
        id: disableDialog
        objectName: "disableDialog"
        destructive: true

        modal: true
        closePolicy: Popup.NoAutoClose
        text: root.hasAcInput
              ? qsTr("While the solar charger will be disabled, charging from the grid is still possible.")
              : qsTr("The solar charger will be disabled.")

        onAccepted: root._enable.setValue(0)
        onRejected: root._copyEnable()
    }

    DialogInputText {
        id: nameDialog
        objectName: "nameDialog"

        property var target: null

        description: qsTr("Setting this name will help you in identifying your PV arrays when monitoring the solar yield.")
        textItem.maximumLength: 16

        onAboutToShow: text = target && target.valid ? String(target.value) : ""
        onAccepted: target.setValue(text.trim())
    }
}
