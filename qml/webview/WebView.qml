import QtQuick
import qml
import "WebViewPlatform.js" as WebViewPlatform

// One platform web view with a settings group, a captured image while held
// and the load status values of the platform view.
Item {
    id: root

    enum LoadStatus {
        LoadStartedStatus,
        LoadStoppedStatus,
        LoadSucceededStatus,
        LoadFailedStatus
    }

    property url url
    readonly property string title: impl.title
    property bool hold: false
    readonly property alias capturedImage: root._capturedImage
    property string _capturedImage: ""
    // Counts holds, so that a capture arriving after its hold ended (or after
    // a newer hold began) is dropped.
    property int _holdSerial: 0

    readonly property QtObject settings: QtObject {
        property bool localStorageEnabled: true
        property bool javaScriptEnabled: true
        onLocalStorageEnabledChanged: root._applySettings()
        onJavaScriptEnabledChanged: root._applySettings()
    }

    signal loadingChanged(var loadRequest)

    function runJavaScript(code, callback) {
        impl.runJavaScript(code, callback)
    }
    function reload() {
        impl.reload()
    }
    function stop() {
        impl.stop()
    }

    function _applySettings() {
        if (!impl.settings)
            return
        impl.settings.localStorageEnabled = settings.localStorageEnabled
        impl.settings.javaScriptEnabled = settings.javaScriptEnabled
    }

    function _capture() {
        const serial = ++_holdSerial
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
    onObjectNameChanged: impl.objectName = objectName

    Component.onCompleted: {
        impl.objectName = objectName
        _applySettings()
    }

    WebViewImpl {
        id: impl
        anchors.fill: parent
        visible: root.visible
        // One way: the platform view's own url follows redirects, this
        // item's stays what was asked for.
        url: root.url
        onLoadingChanged: loadRequest => root.loadingChanged(loadRequest)
    }
}
