import QtQuick
import QtQuick.Controls
import QtQuick.Window

// A menu as wide as its longest entry shown, within the window. The style's
// menus keep one width, which cuts an entry that a language makes longer.
Menu {
    id: control

    readonly property real entriesWidth: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest + leftPadding + rightPadding
    }
    readonly property real windowWidth: parent && parent.Window.window ? parent.Window.width : 0

    width: {
        const wanted = Math.max(implicitWidth, entriesWidth)
        return windowWidth > 0 ? Math.min(wanted, windowWidth) : wanted
    }
}
