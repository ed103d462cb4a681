import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The frame of the pop-up that a history bar opens: no background of its
// own, its content (inset by the usual 12 pixels) lying over the bar it
// enlarges, from the bar's left edge down to its bottom, and kept clear of
// the window's right edge. Made by the bar on the first click.
Popup {
    x: -12
    y: parent ? parent.height - height + 12 : 0
    width: 150
    padding: 12
    rightMargin: 2
    Material.background: "transparent"
    Material.elevation: 0
    background: Item {}
}
