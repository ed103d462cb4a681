import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.settings
import qml

// The members of the application window that the device list reaches by name,
// and nothing more: page stack, settings store with the window's keys and
// defaults, pushPage/back, the Back key through backRequested, and a drawer.
// The device list is its first page.
ApplicationWindow {
    id: appWindow

    property alias stackView: _stackView
    property alias settings: _settings
    property bool installerKxBusPassEntered: false
    property bool overlayPreparing: false
    // Set before the window completes: pages of this kind go onto the stack.
    property Component firstPage: deviceListComponent

    signal backRequested(var event)
    signal wrappedRequested(string title)

    function pushPage(arg) {
        return _stackView.safePush(arg)
    }

    // As the program's window: a page file name to what pushPage takes.
    function pageArgument(fileName, properties) {
        const name = String(fileName).replace(/^.*\//, "").replace(/\.qml$/, "")
        const component = Qt.createQmlObject("import QtQuick\nimport qml\nComponent { " + name + " {} }",
                                             appWindow, "page_" + name)
        return [component, properties === undefined ? {} : properties]
    }

    function back() {
        if (_stackView.currentItem && _stackView.currentItem.backToDeviceList === true)
            _stackView.safePop(null)
        else
            _stackView.safePop()
    }

    width: 800
    height: 600
    visible: true
    title: "TamseloConnect"
    Material.background: VStyle.backgroundPrimaryColor
    Material.foreground: VStyle.normalTextColor

    onWidthChanged: VStyle.windowWidth = width
    onHeightChanged: VStyle.windowHeight = height

    Settings {
        id: _settings
        property bool stopAskingEnableLocation: false
        property bool stopShowingStrevinAndroidWarning: false
        property bool locationPremissionsFirstTime: true
        property string lastSeenHighlightsVersion: "0.0"
        property int lastActiveDevicesListPage: 0
        property bool keepScreenOn: false
        property bool pendingScan: false
        property int themeMode: 0
        property int lastQpnTab: 0
    }

    VStackView {
        id: _stackView
        anchors.fill: parent
    }

    Drawer {
        id: drawer
        objectName: "drawer"
        width: 256
        height: appWindow.height
    }

    Shortcut {
        sequences: ["Esc", "Back"]
        enabled: _stackView.depth > 1 && !(_stackView.currentItem
                                           && _stackView.currentItem.backKeyDisabled === true)
        onActivated: {
            var event = { accepted: false }
            appWindow.backRequested(event)
            if (!event.accepted)
                appWindow.back()
        }
    }

    Component {
        id: deviceListComponent
        DeviceList {}
    }

    Component.onCompleted: {
        if (typeof ProductsHelper !== "undefined")
            Products.ProductsHelper = ProductsHelper
        if (typeof ProfileManager !== "undefined")
            Products.ProfileManager = ProfileManager
        VStyle.windowWidth = width
        VStyle.windowHeight = height
        if (firstPage)
            _stackView.push(firstPage)
    }
}
