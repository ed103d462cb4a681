import QtQuick
import QtQuick.Layouts
import qml

// The block under the battery of an energy-flow overview: the unit's state
// in large type and, while it charges, the stage dots and what the stage
// means. It reads the page's /State and writes nothing.
ColumnLayout {
    id: root

    readonly property int bulkState: 3
    readonly property int absorptionState: 4
    readonly property int floatState: 5
    readonly property int storageState: 6
    readonly property int equalizeState: 7
    // Only ever set by the bus units' own state widget; not a stage of the
    // dots here, which cover bulk to equalize.
    readonly property int sustainState: 0x101

    // False for a derived widget that feeds systemStateValue itself: the
    // holder then stays unbound, so feeding it never writes to the unit.
    property bool followsStateItem: true
    property SystemState systemStateWidget: SystemState {
        id: stateObject
        // The page's prefix, found by name; unbound until it is known.
        bind: root.followsStateItem ? Utils.path(typeof bindPrefix !== "undefined" ? bindPrefix : "", "/State") : ""
    }
    property alias systemStateValue: stateObject.value
    readonly property bool chargeActive: typeof systemStateValue === "number"
                                         && systemStateValue >= bulkState && systemStateValue <= equalizeState

    spacing: 0

    function getState() {
        switch (systemStateValue) {
        case bulkState:
            return { "state": bulkState, "text": qsTr("Bulk charge"),
                     "description": qsTr("Battery is charging with maximum current until absorption voltage is reached.") }
        case absorptionState:
            return { "state": absorptionState, "text": qsTr("Absorption charge"),
                     "description": qsTr("Battery is charging at constant voltage and with decreasing current until it is fully charged.") }
        case floatState:
            return { "state": floatState, "text": qsTr("Float"),
                     "description": qsTr("Keep battery at constant voltage and fully charged.") }
        case storageState:
            return { "state": storageState, "text": qsTr("Storage"),
                     "description": qsTr("Keeps the battery at reduced constant voltage to limit gassing and corrosion. Slow self-discharge is prevented by an automatic refresh of the battery with a short absorption charge.") }
        case equalizeState:
            return { "state": equalizeState, "text": qsTr("Equalize"),
                     "description": qsTr("Battery is charging with low current up to a higher voltage at the end of the absorption phase.") }
        case sustainState:
            return { "state": sustainState, "text": qsTr("Sustain"),
                     "description": qsTr("Keep battery at the configured sustain voltage level.") }
        }
        return { "state": systemStateValue, "text": "", "description": "" }
    }

    readonly property var _stage: chargeActive ? getState() : null

    VLabel {
        objectName: "stateTitle"
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 30
        color: VStyle.titleTextColor
        text: root._stage ? root._stage.text : root.systemStateWidget.getStateText(root.systemStateValue)
    }

    Row {
        id: stageRow
        objectName: "stageRow"
        Layout.alignment: Qt.AlignHCenter
        visible: root.chargeActive
        spacing: 0

        // Dots and bars in drawing order, each with the stage from which it
        // is drawn at full strength.
        Repeater {
            model: [
                { "name": "bulkDot", "dot": true, "stage": root.bulkState },
                { "name": "absorptionBar", "dot": false, "stage": root.absorptionState },
                { "name": "absorptionDot", "dot": true, "stage": root.absorptionState },
                { "name": "floatBar", "dot": false, "stage": root.floatState },
                { "name": "floatDot", "dot": true, "stage": root.floatState },
                { "name": "storageBar", "dot": false, "stage": root.storageState },
                { "name": "storageDot", "dot": true, "stage": root.storageState }
            ]
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.name
                width: modelData.dot ? 10 : 30
                height: modelData.dot ? 10 : 2
                radius: modelData.dot ? 5 : 0
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                color: "white"
                opacity: root.systemStateValue >= modelData.stage ? 1 : 0.3
                // The unit does not say whether its storage stage is enabled,
                // so that stage shows only once the unit is in it or past it.
                visible: modelData.stage < root.storageState || opacity === 1
            }
        }

        InSight {
            id: sight
            item: stageRow
        }

        SequentialAnimation on opacity {
            id: blink
            running: root.systemStateValue === root.equalizeState && sight.seen
            loops: Animation.Infinite
            NumberAnimation { from: 0.2; to: 1; duration: 1000 }
            NumberAnimation { from: 1; to: 0.2; duration: 1000 }
            onRunningChanged: {
                if (!running)
                    stageRow.opacity = 1
            }
        }
    }

    VLabel {
        objectName: "stageDescription"
        Layout.preferredWidth: Math.max(0, root.width - 32)
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 5
        visible: root.chargeActive
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14
        lineHeightMode: Text.FixedHeight
        lineHeight: 18
        color: VStyle.titleTextColor
        text: root._stage ? root._stage.description : ""
    }
}
