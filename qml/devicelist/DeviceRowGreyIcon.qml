import QtQuick
import Qt5Compat.GraphicalEffects

// The grey icon of a device that refuses connections. In a file of its own so
// that the effect module is read only when a row first needs it.
Desaturate {
    objectName: "greyIcon"
    desaturation: 1.0
}
