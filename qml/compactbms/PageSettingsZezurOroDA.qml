import QtQuick
import qml

// The settings of the rezur OVA with current limiter.
PageSettingsRezurOva {
    isCurrentLimiter: true
}
