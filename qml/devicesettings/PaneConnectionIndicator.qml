import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Floats over a device page while it connects: spinner, progress and, over
// Bluetooth, where to find the PIN. Reads connected, isDemoProduct and
// connectionTypeKxBus from the device page's scope.
Pane {
    id: root

    default property alias content: column.data
    property double connectionProgress: 0
    property bool isBluetoothConnection: false
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _kxBus: typeof connectionTypeKxBus !== "undefined"
                                   && connectionTypeKxBus === true
    readonly property bool _connected: typeof connected !== "undefined" && connected === true
    property string connectingText: _demo ? qsTr("Creating product") : qsTr("Connecting")

    // The factory Bluetooth PIN of the devices, printed on their labels.
    readonly property string _defaultPin: Utils.defaultBlePin

    width: 300
    anchors.centerIn: parent
    visible: !_connected && column.children.length > 0
    Material.background: VStyle.backgroundSecondaryColor
    // The software renderer draws no shadow, but would repaint the shadow's
    // layer with every frame of the spinner, and show the pane blank.
    Material.elevation: root.GraphicsInfo.api !== GraphicsInfo.Software ? 8 : 0

    ColumnLayout {
        id: column

        width: parent.width

        Behavior on height {
            NumberAnimation {
                easing.type: Easing.InOutQuad
            }
        }

        RowLayout {
            Layout.fillWidth: true

            VBusyIndicator {
                running: root.visible
            }

            ColumnLayout {
                Layout.fillWidth: true

                VLabel {
                    objectName: "connectingLabel"
                    text: root.connectingText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    Layout.fillWidth: true
                }
                VLabel {
                    objectName: "percentLabel"
                    text: Math.round(root.connectionProgress * 100) + "%"
                    visible: !root._demo && !root._kxBus
                }
                SweepingProgressBar {
                    objectName: "progressBar"
                    from: 0
                    to: 1
                    value: root.connectionProgress
                    visible: !root._demo
                    sweeping: root._kxBus
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle {
            height: 1
            color: "lightgray"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 8
            Layout.bottomMargin: 8
        }

        VLabel {
            objectName: "bondingHint"
            opacity: 0.7
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            visible: root.isBluetoothConnection && PlatformHelper.bondingInProgress === true
                     && VStyle.isAndroid
            text: qsTr("Waiting for PIN code entry. Look for the Bluetooth pairing request in the Android notification area (swipe down from upper area).")
        }

        VLabel {
            objectName: "pinHint"
            opacity: 0.7
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            visible: root.isBluetoothConnection
            text: qsTr("Check the label on the product side for the Default PIN code. If you can't find it or it doesn't work, try") + " "
                  + root._defaultPin + " (" + qsTr("four seven two nine one five") + ")"
        }
    }
}
