import QtQuick
import "WebViewPlatform.js" as WebViewPlatform

// One platform web view with a settings group, a captured image while held
// and the load status values of the platform view. The platform view is
// loaded by its file, not imported through the module: the pool singleton
// makes these items, and a module import here would make the two depend on
// each other.
Item {
    id: root

    enum LoadStatus {
        LoadStartedStatus,
        LoadStoppedStatus,
        LoadSucceededStatus,
        LoadFailedStatus
    }

    property url url
    readonly property string title: impl ? impl.title : ""
    property bool hold: false
    readonly property alias capturedImage: root._capturedImage
    property string _capturedImage: ""
    // Counts holds, so that a capture arriving after its hold ended (or after
    // a newer hold began) is dropped.
    property int _holdSerial: 0
    readonly property Item impl: implLoader.item

    readonly property QtObject settings: QtObject {
        property bool localStorageEnabled: true
        property bool javaScriptEnabled: true
        onLocalStorageEnabledChanged: root._applySettings()
        onJavaScriptEnabledChanged: root._applySettings()
    }

    signal loadingChanged(var loadRequest)

    function runJavaScript(code, callback) {
        if (impl)
            impl.runJavaScript(code, callback)
    }
    function reload() {
        if (impl)
            impl.reload()
    }
    function stop() {
        if (impl)
            impl.stop()
    }

    function _applySettings() {
        if (!impl || !impl.settings)
            return
        impl.settings.localStorageEnabled = settings.localStorageEnabled
        impl.settings.javaScriptEnabled = settings.javaScriptEnabled
    }

    function _capture() {
        const serial = ++_holdSerial
        // Nothing to capture in a view that has no size.
        if (!impl || impl.width <= 0 || impl.height <= 0)
            return
        const publish = function (result) {
            if (root.hold && serial === root._holdSerial && result)
                root._capturedImage = result.url
        }
        if (WebViewPlatform.captureByGrab(Qt.platform.os))
            impl.grabToImage(publish)
        else
            PlatformHelper.grabWebViewToImage(impl, publish)
    }

    onHoldChanged: {
        if (hold) {
            _capture()
        } else {
            ++_holdSerial
            _capturedImage = ""
        }
    }
    function _passName() {
        if (impl)
            impl.objectName = root.objectName
    }
    onObjectNameChanged: _passName()

    Loader {
        id: implLoader
        anchors.fill: parent
        visible: root.visible
        source: "../WebViewImpl.qml"
        onLoaded: {
            root._passName()
            // One way: the platform view's own url follows redirects, this
            // item's stays what was asked for.
            item.url = Qt.binding(() => root.url)
            root._applySettings()
        }
    }

    Connections {
        target: root.impl
        function onLoadingChanged(loadRequest) {
            root.loadingChanged(loadRequest)
        }
    }
}
