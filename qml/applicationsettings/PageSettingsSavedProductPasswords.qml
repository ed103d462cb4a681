import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The settings-lock passwords the PIN store keeps, one row per product serial
// number. The list never holds a password: the eye asks the store for that
// one password and shows it in a dialog, from where it can be copied.
VPage {
    id: root

    // Overridable so that a test can put objects of its own in their place.
    property var pinStore: PinManager
    property var portal: MqttController
    property var platform: PlatformHelper

    readonly property real column1: 0.45
    readonly property real column2: 0.45
    readonly property real column3: 0.1
    readonly property bool mobileSharing: VStyle.isAndroid || VStyle.isIos

    property alias searchField: searchSerialNumber
    property alias list: list
    property alias dialogViewPin: dialogViewPin

    title: qsTr("Saved products passwords")
    toolBarPrimaryColor: VStyle.toolbarProfileColor
    toolBarSecondaryColor: VStyle.primaryProfileContrastColor

    // A row shows while its serial number holds the search text, in any case.
    function serialMatches(serial, search) {
        return search === "" || String(serial).toUpperCase().indexOf(String(search).toUpperCase()) !== -1
    }

    function openPin(serial) {
        dialogViewPin.serial = serial
        dialogViewPin.pin = root.pinStore ? root.pinStore.pinText(serial) : ""
        dialogViewPin.open()
    }

    Flickable {
        id: flickable

        readonly property bool showScrollBar: VStyle.isDesktop && content.height + 30 > root.contentItem.height
        readonly property real sideMargin: 16

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height > root.contentHeight ? content.height + 60 : content.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            visible: flickable.showScrollBar
            interactive: VStyle.isDesktop
            policy: flickable.showScrollBar ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: flickable.width - 16 - (flickable.showScrollBar ? scrollBar.width + 16 : 16)
            spacing: 16

            Pane {
                objectName: "infoCard"
                Material.elevation: 2
                Material.background: VStyle.backgroundPrimaryColor
                Layout.fillWidth: true

                RowLayout {
                    width: parent.width
                    spacing: 16

                    Item {
                        width: 48
                        height: 48
                        Layout.alignment: Qt.AlignTop

                        IconFont {
                            anchors.centerIn: parent
                            name: "info"
                            size: 48
                            color: VStyle.accentProfileColor
                        }
                        VBusyIndicator {
                            objectName: "syncIndicator"
                            anchors.centerIn: parent
                            running: root.pinStore !== null && root.pinStore.synchronising === true
                        }
                        MouseArea {
                            objectName: "syncArea"
                            anchors.fill: parent
                            onClicked: {
                                if (root.pinStore)
                                    root.pinStore.syncQPN()
                            }
                        }
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true

                        VLabel {
                            objectName: "cardTitle"
                            text: root.portal !== null && root.portal.isSignedIntoQpn === true
                                  ? qsTr("Settings password saved to QPN")
                                  : root.pinStore && root.pinStore.keychainAvailable === false
                                    ? qsTr("Settings password kept until TamseloConnect closes")
                                    : qsTr("Settings password saved to local database")
                            textFormat: Text.PlainText
                            font.bold: true
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        VLabel {
                            objectName: "cardText"
                            text: qsTr("When you are logged in to QPN, products that you lock with a password are saved to this list.")
                                  + "\n" + (root.pinStore ? String(root.pinStore.statusString) : "")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            TextField {
                id: searchSerialNumber
                objectName: "searchSerialNumber"
                placeholderText: qsTr("Search for product serial number")
                maximumLength: 12
                focus: visible
                rightPadding: searchIcon.width + 8
                Material.accent: VStyle.backgroundProfileContrastColor
                placeholderTextColor: activeFocus ? VStyle.backgroundProfileContrastColor
                                                  : VStyle.descriptionTextColor
                Layout.fillWidth: true
                onVisibleChanged: if (visible) forceActiveFocus()
                Component.onCompleted: forceActiveFocus()

                IconFont {
                    id: searchIcon
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: parent.height * 0.9
                    color: parent.activeFocus ? VStyle.backgroundProfileContrastColor : "grey"
                    opacity: parent.activeFocus ? 0.54 : 1
                }
            }

            RowLayout {
                objectName: "headerRow"
                spacing: 0
                Layout.fillWidth: true

                VLabel {
                    text: qsTr("Date")
                    font.bold: true
                    Layout.preferredWidth: content.width * root.column1
                }
                VLabel {
                    text: qsTr("Product serial number")
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.preferredWidth: content.width * root.column2
                }
                VLabel {
                    text: qsTr("Pass")
                    font.bold: true
                    Layout.preferredWidth: content.width * root.column3
                }
            }

            Column {
                id: list
                objectName: "passwordList"
                Layout.fillWidth: true

                Repeater {
                    id: rows
                    objectName: "rows"
                    model: root.pinStore ? root.pinStore.productsPin : []

                    Rectangle {
                        id: row
                        required property string modelData
                        required property int index
                        readonly property var fields: String(modelData).split(";")
                        readonly property string date: fields.length > 0 ? fields[0] : ""
                        readonly property string serial: fields.length > 1 ? fields[1] : ""

                        objectName: "passwordRow"
                        width: list.width
                        height: root.serialMatches(serial, searchSerialNumber.text) ? 3 * dateLabel.height : 0
                        visible: height > 0
                        clip: true
                        color: VStyle.cardBackgroundColor

                        VLabel {
                            id: dateLabel
                            anchors.verticalCenter: parent.verticalCenter
                            width: list.width * root.column1
                            text: row.date
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            elide: Text.ElideRight
                        }
                        VLabel {
                            objectName: "serialLabel"
                            x: list.width * root.column1
                            anchors.verticalCenter: parent.verticalCenter
                            width: list.width * root.column2
                            text: row.serial
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            elide: Text.ElideRight
                        }
                        IconFont {
                            objectName: "revealIcon"
                            x: list.width * (root.column1 + root.column2)
                            anchors.verticalCenter: parent.verticalCenter
                            name: "visibility"
                            size: 2 * dateLabel.height
                            color: "grey"

                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.openPin(row.serial)
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: "grey"
                            opacity: 0.5
                        }
                    }
                }
            }
        }
    }

    VMessageDialog {
        id: dialogViewPin
        objectName: "dialogViewPin"
        property string serial: ""
        property string pin: ""

        title: ""
        text: ""
        standardButtons: Dialog.Ok
        closePolicy: Popup.NoAutoClose

        SecretLine {
            platform: root.platform
            mobileSharing: root.mobileSharing
            label: qsTr("Product serial number")
            value: dialogViewPin.serial
            copiedText: qsTr("Serial copied to clipboard")
            objectName: "serialLine"
            secret: false
        }
        SecretLine {
            platform: root.platform
            mobileSharing: root.mobileSharing
            label: qsTr("Product password")
            value: dialogViewPin.pin
            copiedText: qsTr("PIN copied to clipboard")
            objectName: "pinLine"
            secret: true
        }
    }

    // A caption, then the value in large text with a copy icon at its right.
    // It does not see the page's scope: all comes in through properties.
    component SecretLine: ColumnLayout {
        id: line
        property var platform: null
        property bool mobileSharing: false
        property string label: ""
        property string value: ""
        property string copiedText: ""
        // Passwords leave the clipboard again after a while.
        property bool secret: false
        readonly property alias toolTipVisible: toolTip.visible

        function copy() {
            if (!platform)
                return
            if (secret)
                platform.shareSecret(value)
            else
                platform.shareText(value)
            if (mobileSharing)
                return
            toolTip.show(copiedText)
            hideTimer.restart()
        }

        Layout.fillWidth: true

        VLabel {
            text: line.label
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            VLabel {
                objectName: "valueLabel"
                text: line.value
                textFormat: Text.PlainText
                font.pixelSize: 22
                wrapMode: Text.WrapAnywhere
                Layout.fillWidth: true
            }
            IconFont {
                objectName: "copyIcon"
                name: line.mobileSharing ? "share" : "content_copy"
                color: VStyle.normalTextColor

                MouseArea {
                    anchors.fill: parent
                    onClicked: line.copy()
                }
                ToolTip {
                    id: toolTip
                    timeout: -1
                }
                Timer {
                    id: hideTimer
                    interval: 2000
                    onTriggered: toolTip.hide()
                }
            }
        }
    }
}
