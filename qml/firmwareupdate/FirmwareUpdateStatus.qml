import QtQuick
import QtQuick.Layouts
import qml

// What the update page shows of the update, from the top of the page down
// to its buttons: the product, the versions, how far the update is, the
// release notes and advice before it, and its result after. It only shows:
// the page runs the update and hands in where it stands.
ColumnLayout {
    id: status

    // The device's product details; null until the page has its device.
    property var product: null
    // The product's picture, taken once when the page opens.
    property url productIcon: ""
    property int fromVersion: 0
    property int toVersion: 0
    // The version format of the product as it was when the update started:
    // a device that restarts reads as no product for a while.
    property string startedVersionFormat: ""
    // Where the update stands (the page's properties of the same names).
    property bool updateTriggered: false
    property bool updateStarted: false
    property bool isBusy: false
    property bool waitingForUpdate: false
    property bool updateEnded: false
    property bool updateMandatory: false
    property bool isMqttUpdate: false
    // A failure's text is on show.
    property bool resultShown: false
    property string resultText: ""
    property string settingsNote: ""
    property string warningMessage: ""
    property string releaseNotes: ""
    // The progress block.
    property int progress: 0
    property int unit: 0
    property int unitCount: 0
    property bool showProgressText: false
    property bool showConfigText: false
    property string configText: ""
    property bool showProgressBar: false
    property string progressNote: ""
    property real barValue: 0
    property bool indeterminate: false
    // A bus unit's settings being written back after its update.
    property bool recoverSettings: false

    // The product's picture shows only when the page is taller than wide.
    property bool portrait: true

    readonly property real _boxWidth: Math.min(500, 0.9 * width)
    readonly property var _versionFormat: product ? product.fwVersionFormat : ""

    function _versionText(version, format) {
        return Utils.firmwareVersion(version, format)
    }

    spacing: 8
    clip: true

    // The texts keep the page's translation context, which they were
    // translated under.
    VLabel {
        objectName: "familyLabel"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 15
        text: status.product && status.product.family ? String(status.product.family) : ""
        opacity: !status.updateTriggered && !status.isBusy ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    VLabel {
        objectName: "updatingLabel"
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 14
        text: status.waitingForUpdate ? (status.updateStarted ? qsTranslate("PageFirmwareUpdate", "Finishing update")
                                                              : qsTranslate("PageFirmwareUpdate", "Starting update"))
                                      : qsTranslate("PageFirmwareUpdate", "Updating")
        opacity: status.isBusy || status.waitingForUpdate ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    VLabel {
        objectName: "currentVersionLabel"
        Layout.alignment: Qt.AlignHCenter
        visible: (!status.updateTriggered || status.isBusy) && status.fromVersion !== 0
        text: {
            var t = status._versionText(status.fromVersion, status._versionFormat)
            return qsTranslate("PageFirmwareUpdate", "Current version: %1").arg(t === "" ? "none" : t)
        }
    }

    VLabel {
        objectName: "newVersionLabel"
        Layout.alignment: Qt.AlignHCenter
        visible: !status.updateTriggered || status.isBusy
        text: qsTranslate("PageFirmwareUpdate", "New version: %1").arg(status._versionText(status.toVersion, status._versionFormat))
    }

    Image {
        objectName: "productImage"
        visible: status.portrait && source != ""
        source: status.productIcon
        Layout.alignment: Qt.AlignHCenter
        Layout.fillHeight: true
        Layout.minimumHeight: 40
        Layout.preferredHeight: 60
        Layout.maximumHeight: 140
        Layout.preferredWidth: Math.min(height, 140)
        fillMode: Image.PreserveAspectFit
    }

    VLabel {
        objectName: "endedLabel"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 18
        text: status.resultShown ? qsTranslate("PageFirmwareUpdate", "Update failed!")
                                 : qsTranslate("PageFirmwareUpdate", "Firmware updated to: %1")
                                   .arg(status._versionText(status.toVersion, status.startedVersionFormat))
        opacity: status.updateEnded ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    FirmwareUpdateProgressPane {
        objectName: "progressBlock"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: status._boxWidth
        Layout.maximumWidth: status._boxWidth
        progress: status.progress
        unit: status.unit
        unitCount: status.unitCount
        showProgressText: status.showProgressText
        showConfigText: status.showConfigText
        configText: status.configText
        showProgressBar: status.showProgressBar
        note: status.progressNote
        barValue: status.barValue
        indeterminate: status.indeterminate
    }

    FirmwareUpdateReleaseNotes {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: status._boxWidth
        Layout.fillHeight: true
        notes: status.releaseNotes
    }

    FirmwareUpdateAdvice {
        Layout.alignment: Qt.AlignHCenter | Qt.AlignBottom
        Layout.preferredWidth: status._boxWidth
        columnHeight: status.height
        showAdvice: !status.updateEnded && !status.resultShown
        resultShown: status.resultShown
        warningMessage: status.warningMessage
        isMqttUpdate: status.isMqttUpdate
        pramelBalancingUpdate: !!status.product && String(status.product.family).indexOf("Pramel") !== -1
                               && status._versionText(status.toVersion, status._versionFormat) === "v1.19"
    }

    FirmwareUpdateResultPane {
        objectName: "resultPane"
        Layout.alignment: Qt.AlignHCenter
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.maximumWidth: 524
        Layout.fillWidth: true
        // As tall as its notes where they fit; where they do not, the
        // room that is left, and it scrolls.
        Layout.fillHeight: true
        Layout.preferredHeight: implicitHeight
        Layout.maximumHeight: implicitHeight
        Layout.minimumHeight: Math.min(implicitHeight, 64)
        mandatory: status.updateMandatory && !status.isBusy && !status.updateTriggered
        succeeded: status.updateEnded && !status.resultShown
        settingsNote: status.settingsNote
        recoverSettings: status.recoverSettings
        failed: status.resultShown
        resultText: status.resultText
    }
}
