import QtQuick
import QtQuick.Layouts
import qml

// A titled block of a product page's live-data column. It only lays out
// what the page puts in it; a section with a brief folds on a tap on its
// title band and then shows the brief instead of its rows.
Item {
    id: root

    default property alias content: contentColumn.data
    property alias description: titleLabel.text
    property bool showSeparator: false
    property alias spacing: contentColumn.spacing
    readonly property alias clickArea: titleMouseArea
    property bool showIcon: false
    property string iconName: ""
    property alias sectionBriefText: briefLabel.text
    property bool showDetails: true
    property bool enableDetailsHiding: sectionBriefText !== ""

    readonly property bool _hasTitle: description !== ""
    // What the grid twin changes of the look.
    property real _contentMargins: 16
    property real _titleOpacity: 1.0
    property real _briefOpacity: 1.0
    property color _briefColor: VStyle.normalTextColor

    Layout.fillWidth: true
    Layout.preferredHeight: (_hasTitle ? 24 : 0) + (showDetails ? contentColumn.height : 4)

    Rectangle {
        objectName: "separator"
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.1
        visible: root.showSeparator
    }

    Rectangle {
        id: titleBand
        objectName: "titleBand"
        width: parent.width
        height: titleLabel.height
        color: "#ffffff"
        opacity: 0.1

        MouseArea {
            id: titleMouseArea
            anchors.fill: parent
            enabled: root._hasTitle
            onClicked: {
                if (root.enableDetailsHiding)
                    root.showDetails = !root.showDetails
            }
        }
    }

    VLabel {
        id: titleLabel
        objectName: "titleLabel"
        y: 10
        x: 16
        height: root._hasTitle ? 32 : 0
        visible: root._hasTitle
        font.pixelSize: 12
        color: VStyle.titleTextColor
        opacity: root._titleOpacity
        // Titles may be names a device reports: never markup.
        textFormat: Text.PlainText
    }

    Rectangle {
        id: briefRectangleContainer
        objectName: "briefRectangleContainer"
        y: 4
        anchors.right: sectionIcon.left
        anchors.rightMargin: 8
        width: briefLabel.text === "" ? 0 : briefLabel.width + 32
        height: titleLabel.height - 8
        color: VStyle.primaryColor
        opacity: root._briefOpacity
        visible: !root.showDetails && briefLabel.text !== ""

        VLabel {
            id: briefLabel
            objectName: "briefLabel"
            y: 4
            anchors.right: parent.right
            anchors.rightMargin: 16
            height: text !== "" ? 24 : 0
            font.pixelSize: 15
            font.bold: true
            opacity: 1.0
            color: root._briefColor
        }
    }

    IconFont {
        id: sectionIcon
        objectName: "sectionIcon"
        y: 10
        anchors.right: briefFoldIcon.visible ? briefFoldIcon.left
                                             : (briefUnfoldIcon.visible ? briefUnfoldIcon.left : parent.right)
        anchors.rightMargin: root.showIcon ? 16 : 0
        name: root.iconName
        size: 16
        color: "#ffffff"
        opacity: 0.7
        visible: root.showIcon
    }

    IconFont {
        id: briefFoldIcon
        objectName: "briefFoldIcon"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: briefRectangleContainer.verticalCenter
        name: "expand_less"
        size: 20
        color: "white"
        visible: root.showDetails && root.enableDetailsHiding
    }

    IconFont {
        id: briefUnfoldIcon
        objectName: "briefUnfoldIcon"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: briefRectangleContainer.verticalCenter
        name: "expand_more"
        size: 20
        color: "white"
        visible: !root.showDetails && root.enableDetailsHiding
    }

    ColumnLayout {
        id: contentColumn
        objectName: "contentColumn"
        y: root._hasTitle ? 38 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root._contentMargins
        anchors.rightMargin: root._contentMargins
        spacing: 0
        visible: root.showDetails
    }
}
