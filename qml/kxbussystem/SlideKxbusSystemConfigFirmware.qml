import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Brings every unit on the bus to one firmware version before the system is
// configured: required on a mismatch, offered (and skippable) when the
// built-in file is newer. One press updates all units through the bus
// device's /Update items.
SlideKxbusSystemConfig {
    id: root

    // The wizard's: bindPrefix, nrOfUnits, unitsList, updateAvailableVersion,
    // product, connect, reconnectDelayMs, startTimeoutMs, topFragment height
    // and colour, nextSlide(), close(), removeItem().
    property var eventLog: LogHandler
    readonly property ZUdiItem toVersion: ZUdiItem { bind: Utils.path(bindPrefix, "/Update/ToVersion") }
    readonly property ZUdiItem _updateResult: ZUdiItem { bind: Utils.path(bindPrefix, "/Update/StartResult") }
    readonly property ZUdiItem _productId: ZUdiItem { bind: Utils.path(bindPrefix, "/ProductId") }
    readonly property ZUdiItem _serialNumber: ZUdiItem { bind: Utils.path(bindPrefix, "/Serial") }
    readonly property ZUdiItem startUpdate: ZUdiItem { bind: Utils.path(bindPrefix, "/Update/Start") }
    readonly property ZUdiItem updateProgress: ZUdiItem { bind: Utils.path(bindPrefix, "/Update/Progress") }
    readonly property ZUdiItem fromVersion: ZUdiItem { bind: Utils.path(bindPrefix, "/FirmwareVersion") }

    readonly property int progress: updateProgress.valid ? Number(updateProgress.value) : 0
    property bool updateTriggered: false
    property bool updateFinished: false
    readonly property bool isBusy: progress > 0
    // Pressed, and no progress reported yet: the bus takes a moment to start.
    readonly property bool isStarting: updateTriggered && !updateFinished && !isBusy && !_startTimedOut
    property bool _startTimedOut: false
    property bool _seenProgress: false
    readonly property var updateResult: _updateResult.valid ? _updateResult.value : undefined
    property string updateResultStr: ""
    property bool updateSucceeded: false
    readonly property bool firmwareUpdateAvailable: updateAvailableVersion > 0

    readonly property string _successText: qsTr("All units have been updated, press continue to start the ZI.Var system configuration")
    readonly property string _failureText: qsTr("Update failed, press continue, disconnect all units from each others and try to update the units one by one.")

    function _format(version) {
        return Utils.firmwareVersion(version, product ? product.fwVersionFormat : "kxbus")
    }
    function _resultIsSuccess(r) {
        return r === undefined || r === null || Number(r) === 0
    }
    // No product id yet is logged as none, not as a number that is none.
    function _productIdValue() {
        var v = _productId.valid ? Number(_productId.value) : NaN
        return isNaN(v) ? undefined : v
    }
    function _serial() {
        return _serialNumber.valid ? String(_serialNumber.value) : ""
    }

    function pressUpdate() {
        updateTriggered = true
        if (eventLog)
            eventLog.logStartOfUpdate(_serial(), _productIdValue(), bindPrefix,
                                      _format(fromVersion.value), _format(toVersion.value))
        startTimeout.start()
        startUpdate.setValue(1)
    }
    function mainPressed() {
        if (!updateTriggered)
            pressUpdate()
        else if (updateSucceeded)
            nextSlide()
        else
            close()
    }
    function skipPressed() {
        var at = slidePosition
        nextSlide()
        removeItem(at)
    }

    function _finish() {
        updateFinished = true
        if (eventLog)
            eventLog.logEndOfUpdate(_serial(), _productIdValue(), bindPrefix,
                                    updateResult === undefined ? 0 : updateResult)
        if (_resultIsSuccess(updateResult)) {
            updateSucceeded = true
            waitAndConnect.start()
            updateResultStr = _successText
        } else {
            updateResultStr = _failureText
        }
    }

    onIsBusyChanged: {
        if (isBusy) {
            _seenProgress = true
            startTimeout.stop()
        } else if (updateTriggered && !updateFinished && _seenProgress) {
            _finish()
        }
    }
    onUpdateResultChanged: {
        // A start refused before any progress ends the wait at once; the
        // bus's own "still running" mark does not.
        if (isStarting && !_resultIsSuccess(updateResult) && Number(updateResult) !== 0xFFFF) {
            startTimeout.stop()
            _finish()
            return
        }
        if (_resultIsSuccess(updateResult)) {
            updateResultStr = _successText
        } else {
            updateResultStr = _failureText
            updateSucceeded = false
        }
    }

    topFragment.height: topFragmentNormalHeight
    topFragment.color: topFragmentColor

    Timer {
        id: waitAndConnect
        interval: reconnectDelayMs
        onTriggered: connect.setValue(1)
    }
    // The update never reported progress: it did not start.
    Timer {
        id: startTimeout
        interval: startTimeoutMs
        onTriggered: {
            root._startTimedOut = true
            if (!root.updateFinished)
                root._finish()
        }
    }

    Row {
        parent: root.topFragment
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 16
        width: 70 * nrOfUnits
        height: 70
        Repeater {
            model: unitsList
            IconDorvaSysConfig {
                objectName: "firmwareUnit" + index
                width: 70
                configured: root.updateSucceeded
                            || (root.isBusy && root.progress >= (index + 1) * 100 / nrOfUnits)
            }
        }
    }

    ColumnLayout {
        parent: root.bottomFragment
        anchors.fill: parent
        anchors.margins: 8
        anchors.bottomMargin: 0
        spacing: 8

        component Text14: VLabel {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 14
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
        }

        Text14 {
            objectName: "firmwareTitle"
            Layout.topMargin: 8
            font.pixelSize: 18
            font.bold: false
            opacity: root.updateTriggered ? 0 : 0.83
            text: root.firmwareUpdateAvailable ? qsTr("Get latest features") : qsTr("Firmware version mismatch")
        }
        Text14 {
            objectName: "offerText"
            opacity: root.firmwareUpdateAvailable && !root.updateTriggered ? 0.63 : 0
            text: qsTr("As you are configuring a new ZI.Var system, this is a good moment to update the firmware and get latest features and improvements. ")
        }
        Text14 {
            objectName: "offerInstruction"
            opacity: root.firmwareUpdateAvailable && !root.updateTriggered ? 0.63 : 0
            text: qsTr("Press \"Update \" if you want to update the firmware now from %1 to %2, otherwise press \"Skip\" to continue with the system configuration.")
                  .arg(root._format(root.fromVersion.value)).arg(root._format(updateAvailableVersion))
        }
        Text14 {
            objectName: "mismatchText"
            opacity: !root.firmwareUpdateAvailable && !root.updateTriggered ? 0.63 : 0
            text: qsTr("All the units on a ZI.Var system must have the same firmware version installed.")
        }
        Text14 {
            objectName: "mismatchInstruction"
            opacity: !root.firmwareUpdateAvailable && !root.updateTriggered ? 0.63 : 0
            text: qsTr("Press the update button to update all the units to %1 and continue with the ZI.Var system configuration.")
                  .arg(root._format(root.toVersion.value))
        }
        Text14 {
            objectName: "mismatchWarning"
            opacity: !root.firmwareUpdateAvailable && !root.updateTriggered ? 0.63 : 0
            text: qsTr("WARNING: Updating the product firmware resets all the settings to factory default. Product configuration is needed after the update.")
        }
        Text14 {
            objectName: "statusLine"
            font.pixelSize: 18
            font.bold: false
            opacity: root.updateTriggered ? 0.83 : 0
            text: root.isStarting ? qsTr("Starting update")
                  : root.isBusy ? qsTr("%1%").arg(root.progress)
                  : root.updateSucceeded ? qsTr("Updated to %1").arg(root._format(root.toVersion.value))
                  : qsTr("Update failed")
        }
        SweepingProgressBar {
            objectName: "firmwareProgress"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            from: 0
            to: 100
            value: root.progress
            sweeping: root.isStarting
            opacity: root.isBusy || root.isStarting ? 0.83 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
        }
        Text14 {
            objectName: "resultText"
            opacity: root.updateFinished ? 0.63 : 0
            text: root.updateResultStr
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16

            Row {
                objectName: "firmwareButtons"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                spacing: 32
                visible: !root.isBusy && !root.isStarting

                VButton {
                    objectName: "firmwareMain"
                    text: !root.updateTriggered ? qsTr("Update")
                          : root.updateSucceeded ? qsTr("Continue") : qsTr("Close")
                    onClicked: root.mainPressed()
                }
                VButton {
                    objectName: "firmwareSkip"
                    visible: root.firmwareUpdateAvailable && !root.updateTriggered
                    text: qsTr("Skip")
                    onClicked: root.skipPressed()
                }
            }
        }
    }
}
