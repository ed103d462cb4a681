import QtQuick
import QtQuick.Layouts
import qml

// An information slide of the bus system configuration: a picture, a title,
// two texts and "next". The start and cabling slides differ only in these.
SlideKxbusSystemConfig {
    id: root

    // The wizard's: topFragmentNormalHeight, topFragmentColor, nextSlide().
    property string picture: ""
    property string title: ""
    property string firstText: ""
    property int firstTextFormat: Text.PlainText
    property int firstTextAlignment: Text.AlignHCenter
    property string secondText: ""
    property real sideMargins: 0

    topFragment.height: topFragmentNormalHeight
    topFragment.color: topFragmentColor

    Image {
        parent: root.topFragment
        anchors.top: parent.top
        anchors.topMargin: 36
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width * 0.75
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
        source: root.picture
    }

    ColumnLayout {
        parent: root.bottomFragment
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.leftMargin: root.sideMargins
        anchors.rightMargin: root.sideMargins
        spacing: 16

        VLabel {
            objectName: "infoTitle"
            Layout.fillWidth: true
            Layout.margins: 8
            Layout.bottomMargin: 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 18
            font.bold: false
            opacity: 0.83
            text: root.title
        }
        VLabel {
            objectName: "infoFirstText"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: root.firstTextAlignment
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: root.firstTextFormat
            font.pixelSize: 14
            opacity: 0.63
            text: root.firstText
        }
        VLabel {
            objectName: "infoSecondText"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            opacity: 0.63
            text: root.secondText
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16

            VButton {
                objectName: "infoNext"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                text: qsTr("next")
                onClicked: nextSlide()
            }
        }
    }
}
