pragma Singleton
import QtQuick
import "WebViewPlatform.js" as WebViewPlatform

// Lends web view wrappers and takes them back. Where native views are never
// freed (see WebViewPlatform.reuseViews) every view ever made is kept and
// lent again; the pool is the only owner of the views it made.
QtObject {
    id: pool

    readonly property bool reuseEnabled: WebViewPlatform.reuseViews(Qt.platform.os)
    // The main window's off-screen parking item: a view taken out of the
    // window loses its native view, so an idle one is parked inside it.
    property Item host: null
    // Idle views parked in host, the most recently parked last.
    property var _free: []
    // Every view made here, held for the life of the process so that no idle
    // view is collected.
    property var _all: []
    property bool _quitting: false

    readonly property Component _viewComponent: Component {
        WebView {}
    }

    // A reference outlives its object: a view destroyed behind the pool's
    // back answers no property any more.
    function _exists(view) {
        try {
            return !!view && view.objectName !== undefined
        } catch (e) {
            return false
        }
    }

    function acquire() {
        while (_free.length > 0) {
            const view = _free.pop()
            if (_exists(view))
                return view
        }
        const created = _viewComponent.createObject(host)
        if (created)
            _all.push(created)
        return created
    }

    function release(view) {
        if (!view || _quitting)
            return
        view.parent = host
        view.stop()
        // The next borrower must not see the page of the last one.
        view.url = "about:blank"
        _free.push(view)
    }

    readonly property Connections _quit: Connections {
        target: Qt.application
        function onAboutToQuit() {
            pool._quitting = true
        }
    }
}
