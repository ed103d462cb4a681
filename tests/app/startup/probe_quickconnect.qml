// Loaded through TAMSELO_QML_PROBE by the program in the quick-connect link
// test: prints what each accepted link filled in, and ends the program with 0
// after the second.
import QtQml

Connections {
    target: QuickConnectFromQR
    property int accepted: 0

    function onStartDiscovery() {
        console.warn("PROBE QC", QuickConnectFromQR.serialNumber, QuickConnectFromQR.partNumber,
                     QuickConnectFromQR.productId)
        accepted += 1
        if (accepted === 2)
            Qt.exit(0)
    }
}
