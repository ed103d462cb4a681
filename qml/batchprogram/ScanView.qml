import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtMultimedia
import com.tamselo.tamselo_connect 1.0
import qml

// The camera picture with a label-shaped viewfinder: each product label read
// adds its product to the batch and opens the card that follows its bond.
// The owner answers the two hooks; the label reader is made on first show, so
// a view that is never shown touches no camera.
Rectangle {
    id: root

    property var result: ({})
    property BatchDevicesList deviceModelRef: null
    // The label reader: made on first show unless the owner gives one.
    property QtObject scanner: null

    // Hooks: add a scanned product (its row, or -1 when it is in the batch
    // already) and take it out again.
    function scanResult(serial, pin, pid, bleMacAddr) {
        return -1
    }
    function removeResult(serial, bleMacAddr) {}

    function _takeScan(scan) {
        if (!scan || !scan.serial || !scan.pin)
            return
        const index = scanResult(String(scan.serial), String(scan.pin), scan.productId, String(scan.bleMac || ""))
        if (index === -1 || index === undefined || index === null)
            return
        const record = {
            "serial": String(scan.serial),
            "pin": String(scan.pin),
            "productId": scan.productId,
            "bleMac": String(scan.bleMac || ""),
            "index": index,
            "model": deviceModelRef ? deviceModelRef.get(index) : null
        }
        result = record
        if (scanner)
            scanner.processFrames(false)
        card.open()
    }

    function _setCameraActive(on) {
        if (cameraParts.item)
            cameraParts.item.camera.active = on
    }

    function _ensureScanner() {
        if (!scanner)
            scanner = scannerComponent.createObject(root)
        if (!_scannerReady && scanner) {
            _scannerReady = true
            scanner.requestCameraPermission()
            scanner.videoSink = videoOutput.videoSink
        }
    }

    property bool _scannerReady: false

    color: "black"
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    visible: false

    onVisibleChanged: {
        if (!visible)
            return
        _ensureScanner()
        _setCameraActive(true)
    }

    Component {
        id: scannerComponent
        LabelScanner {}
    }

    Connections {
        target: root.scanner
        function onCameraPermissionChanged(granted) {
            if (granted)
                root._setCameraActive(true)
            else
                console.warn("Camera permission denied")
        }
        function onScanResult(scan) {
            root._takeScan(scan)
        }
    }

    // The camera and its devices are made with the label reader: the media
    // back end starts with them.
    Loader {
        id: cameraParts
        active: root._scannerReady
        sourceComponent: Item {
            property alias camera: camera
            MediaDevices {
                id: mediaDevices
                onVideoInputsChanged: console.error("Video inputs:", videoInputs.length)
            }
            Camera {
                id: camera
                active: false
                cameraDevice: mediaDevices.defaultVideoInput
                customFocusPoint: Qt.point(0.5, 0.5)
                onActiveChanged: {
                    if (root.scanner)
                        root.scanner.processFrames(active)
                }
                onErrorOccurred: (error, errorString) => console.error("Camera error:", error, errorString)
            }
            CaptureSession {
                camera: camera
                videoOutput: videoOutput
            }
        }
    }

    VideoOutput {
        id: videoOutput
        objectName: "videoOutput"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }

    CornerFrame {
        objectName: "viewfinder"
        width: videoOutput.width
        height: width / 2.5
        anchors.centerIn: videoOutput
    }

    Rectangle {
        id: bottomBar
        objectName: "bottomBar"
        width: parent.width
        height: 64
        anchors.bottom: parent.bottom
        color: "#333333"

        Flow {
            anchors.left: parent.left
            anchors.right: doneButton.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 3
            clip: true

            Repeater {
                model: root.deviceModelRef ? root.deviceModelRef.pidsCountModel : null
                delegate: Item {
                    required property string productId
                    required property int count
                    objectName: "productTile"
                    width: 48
                    height: 48
                    Image {
                        anchors.fill: parent
                        sourceSize.width: 32
                        fillMode: Image.PreserveAspectFit
                        source: Products.ProductsHelper ? Products.getDeviceDetails(Number(parent.productId)).icon : ""
                    }
                    Rectangle {
                        width: 24
                        height: 24
                        radius: 3
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: 2
                        anchors.bottomMargin: 3
                        color: "#88333333"
                        border.width: 1
                        border.color: "#333333"
                        VLabel {
                            objectName: "tileCount"
                            anchors.centerIn: parent
                            font.pixelSize: 12
                            color: VStyle.titleTextColor
                            text: parent.parent.count
                        }
                    }
                }
            }
        }

        Button {
            id: doneButton
            objectName: "doneButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: 48
            text: qsTr("Done")
            Material.background: VStyle.buttonBackgroundColor
            Material.foreground: VStyle.titleTextColor
            onClicked: {
                root._setCameraActive(false)
                // The camera may be off already (none there): reading stops all the same.
                if (root.scanner)
                    root.scanner.processFrames(false)
                root.visible = false
            }
        }
    }

    CardQrLabel {
        id: card
        objectName: "card"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height
        serial: root.result && root.result.serial ? root.result.serial : ""
        pin: root.result && root.result.pin ? root.result.pin : ""
        task: root.result && root.result.model ? root.result.model.task : -1
        taskState: root.result && root.result.model ? root.result.model.taskState : -1
        hasQr: true
        onDiscardProduct: root.removeResult(root.result.serial, root.result.bleMac)
        onClosing: {
            root.result = ({})
            if (root.scanner)
                root.scanner.processFrames(true)
        }
    }
}
