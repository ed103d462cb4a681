import QtQuick
import qml

// The current-limiter variant has the rezur OVA's debug page as it is.
PageDebugRezurOva {}
