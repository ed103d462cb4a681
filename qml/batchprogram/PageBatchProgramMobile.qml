import QtQuick
import qml

// The batch page of phones and tablets: Bluetooth products are added by
// pointing the camera at their labels. The scan view is made on first use and
// kept; while it is shown it takes the whole page and the back action only
// hides it.
PageBatchProgram {
    id: root

    property ScanView scanView: null
    readonly property bool scannerShown: scanView !== null && scanView.visible

    function openScanner() {
        if (!scanView)
            scanView = scanViewComponent.createObject(root.contentItem, { "deviceModelRef": root.deviceModel })
        scanView.visible = true
    }

    blindPage: scannerShown
    customBackAction: scannerShown
    onBackPressed: {
        if (scanView)
            scanView.visible = false
    }

    Component {
        id: scanViewComponent
        ScanView {
            z: 10
            function scanResult(serial, pin, pid, bleMacAddr) {
                return root.addBleDevice(serial, pin, pid, bleMacAddr)
            }
            function removeResult(serial, bleMacAddr) {
                root.removeBleProduct(serial, bleMacAddr)
            }
        }
    }
}
