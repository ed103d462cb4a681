import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Told after a device's Bluetooth PIN changed: this phone keeps its pairing,
// other phones must forget theirs. The reset dialog reuses it with texts of
// its own.
VMessageDialog {
    id: root

    // Whether the device reports its PIN status; the fuller advice is only
    // meaningful then.
    property bool pinCodeStatusValid: false
    property bool showVideos: pinCodeStatusValid
    readonly property real buttonWidth: Math.max(androidButton.implicitWidth, iosButton.implicitWidth)
    property var _video: null

    function playVideo(source) {
        if (!_video) {
            const component = DevicePages.optionalComponent("PopupVideo.qml")
            if (!component)
                return
            _video = component.createObject(root)
        }
        _video.source = source
        _video.open()
    }

    component VideoButton: Button {
        id: videoButton
        property string iconName: ""
        property string video: ""
        Layout.alignment: Qt.AlignHCenter
        font.capitalization: Font.AllUppercase
        font.pixelSize: 14
        font.weight: Font.Medium
        Material.background: VStyle.buttonBackgroundColor
        Material.foreground: VStyle.titleTextColor
        contentItem: RowLayout {
            spacing: 6
            IconFont {
                name: videoButton.iconName
                color: VStyle.titleTextColor
            }
            Label {
                text: videoButton.text
                font: videoButton.font
                color: VStyle.titleTextColor
            }
        }
        onClicked: root.playVideo(video)
    }

    title: qsTr("PIN code changed")
    standardButtons: Dialog.Ok
    text: qsTr("This phone will continue working and re-pairing is not necessary.<br>")
          + (!pinCodeStatusValid ? ""
             : qsTr("<b>For the rest of the phones that were used to connect to this product, "
                    + "it is required to remove the pairing information. </b> ")
               + (VStyle.isWindows
                  ? "<br><br><a href='https://" + Utils.shortLinkHost + "/TamseloConnect-remove-pairing'>"
                    + "Click here to open the manual and learn how to do it on the different platforms.</a>"
                  : qsTr("<br><br>Watch these instructional "
                         + "videos to know how to do it on the different platforms:")))

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        visible: root.showVideos && !VStyle.isWindows
        spacing: 8

        VideoButton {
            id: androidButton
            objectName: "androidVideoButton"
            Layout.preferredWidth: root.buttonWidth
            text: qsTr("Watch Android tutorial")
            iconName: "android"
            video: "qrc:/theme/videos/video_unpair_android_cropped.mp4"
        }
        VideoButton {
            id: iosButton
            objectName: "iosVideoButton"
            text: qsTr("Watch iPhone/iPad tutorial")
            iconName: "phone_iphone"
            video: "qrc:/theme/videos/video_unpair_ios.mp4"
        }
    }
}
