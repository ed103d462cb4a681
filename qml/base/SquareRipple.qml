import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The style's ripple as the face of a control with square corners, such as
// the style's own tab buttons and list rows. Its corner radius is a sliver of
// a pixel rather than 0: for a ripple of radius 0 the software renderer keeps
// a picture as wide as the control from its first frame on, hovered or not
// (a quarter to two thirds of a megabyte for each of the device list's tabs
// and the menu's rows). With the sliver it keeps none, and the untouched
// control looks the same; the other renderers draw the same face either way.
Ripple {
    // The control whose face this is.
    property Item control: null

    clip: true
    clipRadius: 0.01
    pressed: control !== null && control.pressed
    anchor: control
    active: enabled && control !== null && (control.down || control.visualFocus || control.hovered)
    color: control !== null ? control.Material.rippleColor : Material.rippleColor
}
