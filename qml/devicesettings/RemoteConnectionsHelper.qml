import QtQuick
import QtQuick.Controls
import qml

// Wraps the write of a setting that makes a gateway rebuild the device's
// services: over a gateway it asks first, writes, waits for the write to
// take effect plus a grace time, and then returns to the gateway's page,
// which reconnects. Over a direct connection it writes at once.
Item {
    id: root

    property ZUdiItem item: null
    // Decided once: a reconnection in progress must not change it.
    property bool isMqttConnection: typeof bindPrefix !== "undefined" && String(bindPrefix).indexOf(".mqtt") !== -1
    property string dialogTitle: qsTr("Reconnection required")
    property string dialogDescription: qsTr("Changing this setting will trigger a reconnection to the product and take you to the devices list.")
    property var value: item && item.valid ? item.value : undefined
    property var valueToBeSet: -1
    property int reconnectTimeOut: 2800
    // How long a confirmed write may take to show in the device's value
    // before the user is told it did not.
    property int confirmTimeOut: 15000
    readonly property alias reconnectTimer: reconnectTimer
    readonly property alias confirmDialog: confirmDialog
    readonly property alias notTakenDialog: notTakenDialog

    readonly property var _appWindow: appWindow

    function setValue(newValue) {
        if (newValue === null || newValue === undefined)
            return
        valueToBeSet = newValue
        if (isMqttConnection)
            confirmDialog.open()
        else
            setValueToItem(newValue)
    }

    function setValueToItem(v) {
        if (!item || !item.valid)
            return
        item.setValue(v)
        // Only a value the device reports back starts the reconnection.
        if (isMqttConnection)
            confirmTimer.restart()
    }

    function checkReconnection(newValue) {
        return isMqttConnection && (newValue === valueToBeSet || (newValue === undefined && valueToBeSet !== -1))
    }

    function triggerReconnectTimer() {
        reconnectTimer.start()
    }

    function reconnect() {
        if (!isMqttConnection)
            return
        var stack = _appWindow ? _appWindow.stackView : null
        var gatewayPage = stack ? stack.find(function (page) { return page.objectName === "PageOrlinDevice" }) : null
        if (gatewayPage) {
            gatewayPage.reconnectOnActive = true
            stack.pop(gatewayPage)
        } else if (_appWindow) {
            _appWindow.back()
        }
    }

    onValueChanged: {
        if (!checkReconnection(value))
            return
        confirmTimer.stop()
        triggerReconnectTimer()
    }
    onIsMqttConnectionChanged: {
        if (isMqttConnection)
            isMqttConnection = true
    }
    Component.onCompleted: {
        if (isMqttConnection)
            isMqttConnection = true
    }

    Timer {
        id: reconnectTimer
        interval: root.reconnectTimeOut
        onTriggered: root.reconnect()
    }

    VMessageDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        width: 320
        title: root.dialogTitle
        text: root.dialogDescription
        standardButtons: Dialog.Ok | Dialog.Cancel
        Component.onCompleted: {
            var ok = standardButton(Dialog.Ok)
            if (ok)
                ok.text = qsTr("Reconnect")
        }
        onAccepted: root.setValueToItem(root.valueToBeSet)
        onRejected: root.valueToBeSet = -1
    }

    Timer {
        id: confirmTimer
        objectName: "confirmTimer"
        interval: root.confirmTimeOut
        onTriggered: {
            root.valueToBeSet = -1
            notTakenDialog.open()
        }
    }

    VMessageDialog {
        id: notTakenDialog
        objectName: "notTakenDialog"
        width: 320
        title: root.dialogTitle
        text: qsTr("The device did not confirm the new setting. Nothing was changed; try again.")
        standardButtons: Dialog.Ok
    }

    VWaitingDialog {
        text: qsTr("Reconnecting")
        visible: reconnectTimer.running
    }
}
