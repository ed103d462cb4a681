import QtQuick
import QtQuick.Controls

// The bar a bus row shows while the bus connects; most rows are no bus, so
// the control is read only when one does.
ProgressBar {
    objectName: "kxbusProgress"
    from: 0
    to: 100
    indeterminate: true
}
