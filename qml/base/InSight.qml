import QtQuick
import QtQuick.Controls

// Whether an item can be seen, for the animations that should only run then:
// shown through its chain of parents, none of them moved out of the window
// (`outOfSight`, as a collapsed side panel says), on the current page of every
// swipe view it sits in, in a window that is neither hidden nor minimised. A
// swipe view keeps its other pages visible, only moved out of its clip, so
// `visible` alone let their animations run and draw frames that nobody saw.
QtObject {
    id: root

    property Item item: null

    readonly property bool seen: item !== null && item.visible && _windowShown && _inView

    readonly property var _window: item !== null ? item.Window.window : null
    readonly property bool _windowShown: _window !== null && _window.visibility !== Window.Minimized
                                         && _window.visibility !== Window.Hidden
    // Read through every parent, so that a page moved into or out of a swipe
    // view, another page made current or a panel closing is followed.
    readonly property bool _inView: {
        for (var p = item; p; p = p.parent) {
            if (p.SwipeView.view !== null && !p.SwipeView.isCurrentItem)
                return false
            if (p.outOfSight === true)
                return false
        }
        return true
    }
}
