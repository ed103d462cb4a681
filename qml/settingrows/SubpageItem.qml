import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The row that leads from a settings page to one of its sub-pages, with a
// badge counting that sub-page's settings previewed from a settings file.
// `stackView` is looked up in the placing page's scope.
Rectangle {
    id: root

    property alias name: nameLabel.text
    property alias description: descriptionLabel.text
    property alias value: valueLabel.text
    property var subPage: undefined
    property int notifications: 0
    property bool safePush: true
    default property alias content: row.data

    readonly property var _stackView: stackView

    function open() {
        if (!_stackView || subPage === undefined || subPage === null || subPage === "")
            return
        if (safePush)
            _stackView.safePush(subPage)
        else
            _stackView.push(subPage)
    }

    width: parent ? parent.width : 0
    height: row.height
    color: VStyle.backgroundPrimaryColor

    // Tab reaches the row; Space or Return opens its page as a click does.
    activeFocusOnTab: true
    // Up and Down go to the row above or below (ShownTabChain).
    readonly property bool listRow: true
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            open()
    }

    RowLayout {
        id: row

        x: 2
        width: root.width - 2 - 16
        spacing: 2

        Rectangle {
            objectName: "badge"
            width: 16
            height: 16
            radius: 8
            color: "#FF9800"
            opacity: root.notifications > 0 ? 1 : 0

            VLabel {
                anchors.centerIn: parent
                text: root.notifications
                font.pixelSize: 10
                font.bold: true
                color: VStyle.titleTextColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumHeight: 36
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 0

            VLabel {
                id: nameLabel

                Layout.fillWidth: true
                font.pixelSize: 14
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
            }
            VLabel {
                id: descriptionLabel

                Layout.fillWidth: true
                font.pixelSize: 14
                wrapMode: Text.WordWrap
                color: root.enabled ? VStyle.descriptionTextColor : VStyle.disabledTextColor
                visible: text !== ""
            }
        }

        RowLayout {
            spacing: 4

            VLabel {
                id: valueLabel

                font.pixelSize: 14
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
            }
            IconFont {
                name: "chevron_right"
                color: root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
            }
        }
    }

    Rectangle {
        width: root.width - 20
        height: 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: VStyle.dividerLineColor
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.open()
    }
}
