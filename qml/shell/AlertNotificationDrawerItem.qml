import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// One alert of the alerts drawer: a full row of the open drawer, or a preview
// card above its collapsed bar (no separator, no details, no advice).
Rectangle {
    id: root

    property bool previewMode: false
    property bool hideAcknowledged: false

    // The drawer's record of this row (the list's model entry).
    property var alert: ({})
    readonly property string alertIcon: _text(alert.icon)
    readonly property string alertName: _text(alert.name)
    readonly property string description: _text(alert.description)
    readonly property string details: _text(alert.details)
    readonly property string advice: _text(alert.advice)
    readonly property string creationTime: _text(alert.creationTime)
    readonly property string deletionTime: _text(alert.deletionTime)
    readonly property bool acknowledged: alert.acknowledged === true
    readonly property bool cleared: deletionTime !== ""

    signal clicked()

    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    signal linkClicked(string link)

    width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
    // -5 cancels the lists' spacing, so a hidden card takes no room at all.
    // The preview above a collapsed drawer shows only what is still active
    // and new: a cleared entry has nothing to warn of.
    height: hideAcknowledged && (acknowledged || cleared) ? -5 : headline.height + adviceBox.height + 26
    visible: height > 0
    color: VStyle.backgroundPrimaryColor

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }

    Rectangle {
        id: separator
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        height: 1
        color: VStyle.backgroundSecondaryColor
        visible: !root.previewMode
    }

    Column {
        id: headline
        anchors.top: separator.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 8

        Item {
            width: parent.width
            height: Math.max(36, nameLabel.height)

            Item {
                id: iconCell
                width: 36
                height: 36
                anchors.verticalCenter: parent.verticalCenter

                // Alert pictures are one-colour glyphs, drawn in the text
                // colour so they show on the light and the dark background.
                // The software renderer (no GPU) draws no layer effects and
                // would leave the picture blank: it shows as drawn there.
                Image {
                    objectName: "alertIcon"
                    anchors.centerIn: parent
                    width: 36
                    source: root.alertIcon
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 36
                    layer.enabled: source != "" && GraphicsInfo.api !== GraphicsInfo.Software
                    // Compiled with the program: a graphical-effects module
                    // would load the run-time shader compiler at start.
                    layer.effect: ShaderEffect {
                        property color color: VStyle.normalTextColor
                        fragmentShader: "alerticontint.frag.qsb"
                    }
                }
            }

            VLabel {
                id: nameLabel
                objectName: "alertName"
                anchors.left: iconCell.right
                anchors.leftMargin: 16
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.alertName
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: !root.cleared
                wrapMode: Text.WordWrap
                opacity: 0.83
            }
        }

        VLabel {
            objectName: "clearedLine"
            width: parent.width
            topPadding: 4
            visible: root.cleared
            text: qsTr("Cleared: ") + root.deletionTime
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.bold: true
            opacity: 0.70
            horizontalAlignment: Text.AlignRight
        }

        VLabel {
            objectName: "seenLine"
            width: parent.width
            topPadding: 4
            visible: root.creationTime !== ""
            text: qsTr("Seen: ") + root.creationTime
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.italic: root.cleared
            font.bold: false
            opacity: 0.70
            horizontalAlignment: Text.AlignRight
        }

        VLabel {
            objectName: "descriptionText"
            width: parent.width
            visible: text !== ""
            text: root.description
            font.pixelSize: 14
            font.styleName: "Regular"
            lineHeight: 18
            lineHeightMode: Text.FixedHeight
            opacity: 0.70
            wrapMode: Text.WordWrap
            onLinkActivated: (link) => root.linkClicked(link)
        }

        VLabel {
            objectName: "detailsText"
            width: parent.width
            visible: !root.previewMode && text !== ""
            text: root.details
            font.pixelSize: 14
            font.styleName: "Regular"
            lineHeight: 18
            lineHeightMode: Text.FixedHeight
            opacity: 0.70
            wrapMode: Text.WordWrap
            onLinkActivated: (link) => root.linkClicked(link)
        }
    }

    Rectangle {
        id: adviceBox
        objectName: "adviceBox"
        readonly property bool shown: !root.previewMode && root.advice !== ""
        anchors.top: headline.bottom
        anchors.topMargin: 8
        width: parent.width
        height: shown ? Math.max(60, adviceRow.height + 26) : 0
        visible: shown
        color: VStyle.adviceBackgroundColor

        Row {
            id: adviceRow
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 8
            spacing: 16
            height: Math.max(64, adviceText.height)

            Item {
                width: 36
                height: 64

                Image {
                    anchors.top: parent.top
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24
                    source: adviceBox.shown ? "qrc:/theme/ic_advice.svg" : ""
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 24
                }
            }

            VLabel {
                id: adviceText
                objectName: "adviceText"
                width: adviceRow.width - 36 - adviceRow.spacing
                // Rich text takes its link colour from a style sheet only.
                text: "<style>a { color: " + VStyle.linkColor + "; }</style>" + root.advice
                textFormat: Text.RichText
                color: VStyle.adviceTextColor
                font.pixelSize: 14
                font.styleName: "Regular"
                lineHeight: 18
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignTop
                onLinkActivated: (link) => root.linkClicked(link)
            }
        }
    }
}
