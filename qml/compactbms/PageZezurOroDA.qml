import QtQuick
import qml

// The device page of the rezur OVA with current limiter.
PageRezurOva {
    isCurrentLimiter: true
}
