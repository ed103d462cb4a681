import QtQuick
import QtQuick.Controls
import qml

// The bar a bus row shows while the bus connects; most rows are no bus, so
// the control is read only when one does.
SweepingProgressBar {
    objectName: "kxbusProgress"
    from: 0
    to: 100
}
