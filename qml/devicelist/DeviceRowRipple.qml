import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The face of a row's tap target: the style's ripple, shown on hover, focus or
// press. In a file of its own so that the style's private module is read only
// when a row is first touched.
Ripple {
    // The row's tap target, set by its loader.
    property Item button: null

    clipRadius: 2
    pressed: button !== null && button.pressed
    anchor: button
    active: enabled && button !== null && (button.down || button.visualFocus || button.hovered)
    color: Material.rippleColor
}
