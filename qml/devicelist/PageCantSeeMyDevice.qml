import QtQuick
import QtQuick.Controls
import qml

// Why a product may not show up in the device list: first what the program
// can see wrong on this phone or computer, each with a way to the system
// settings or what to do (a serial port it may not open or that another
// program holds), then general suggestions. The rows call back by this page's id.
VPage {
    id: pageCantSeeMyDevice

    // Appended to translated texts so they follow a change of language.
    readonly property string _tr: Translations.translationEvent
    enum TroubleshootType {
        None,
        Known,
        Possible
    }

    // The platform's flags; a test may put another platform in their place.
    property bool isAndroid: VStyle.isAndroid
    property bool isIos: VStyle.isIos
    property bool isOsx: VStyle.isOsx
    property bool isWindows: VStyle.isWindows

    property bool bluetoothPermissionIssueAndroid: false
    readonly property bool bluetoothPermissionIssueRest: !isWindows && !isAndroid
                                                         && !PlatformHelper.bluetoothPermissionsGranted
    readonly property bool bluetoothPermissionIssue: bluetoothPermissionIssueAndroid || bluetoothPermissionIssueRest
    readonly property bool bluetoothIssue: (isAndroid && !bluetoothPermissionIssueAndroid && !PlatformHelper.bluetoothEnabled)
                                           || (!isAndroid && !isWindows && !bluetoothPermissionIssueRest
                                               && !PlatformHelper.bluetoothEnabled)
    readonly property bool locationServicesIssue: isAndroid && !PlatformHelper.locationEnabled
    readonly property bool localNetworkIssue: (isIos || isOsx) && !PlatformHelper.localNetworkPermissions
    readonly property int appState: Qt.application.state
    // Serial ports found but not opened (no access, in use), as the scanner
    // names them.
    readonly property var serialPortProblems: typeof DeviceDiscovery !== "undefined" && DeviceDiscovery
                                              ? DeviceDiscovery.serialPortProblems : []

    readonly property string _shortLinkBase: "https://" + Utils.shortLinkHost

    function executeAction(action, argument) {
        switch (action) {
        case "copyCommand":
            commandCopy.text = argument
            commandCopy.selectAll()
            commandCopy.copy()
            break
        case "openBluetoothSettings":
            PlatformHelper.openBluetoothSettings()
            break
        case "openManageBluetoothPermissions":
            PlatformHelper.openManageBluetoothPermissions()
            break
        case "openLocationSettings":
            PlatformHelper.openLocationSettings()
            break
        case "openManageLocalNetworkPermissions":
            PlatformHelper.openManageLocalNetworkPermissions()
            break
        default:
            console.warn("Unknown action: " + action)
        }
    }

    function _link(path, text) {
        return "<a href='" + _shortLinkBase + path + "'>" + text + "</a>"
    }

    function _append(category, imageUrl, title, condition, details, action, buttonText, argument) {
        issuesModel.append({
            "argument": argument || "",
            "category": category,
            "imageUrl": imageUrl,
            "title": title,
            "condition": condition,
            "details": details,
            "action": action,
            "buttonText": buttonText
        })
    }

    function updateConditions() {
        issuesModel.clear()
        var category = PageCantSeeMyDevice.TroubleshootType.Known
        if (bluetoothIssue)
            _append(category, "bluetooth_disabled", qsTr("Bluetooth is disabled"), true,
                    qsTr("Bluetooth is disabled. Please enable it to find nearby Tamselo Energy Smart products."),
                    "openBluetoothSettings", qsTr("Open Bluetooth settings"))
        if (bluetoothPermissionIssue)
            _append(category, "bluetooth", qsTr("Bluetooth permissions are not granted"), true,
                    qsTr("Bluetooth permisions are not granted. These permisions are required to enable TamseloConnect use Bluetooth to find and connect to nearby Tamselo Energy products."),
                    "openManageBluetoothPermissions", qsTr("Open app permissions"))
        if (locationServicesIssue)
            _append(category, "location_disabled", qsTr("Location services disabled"), true,
                    qsTr("Access to Location Services is required to scan Bluetooth Low Energy devices.<br><br>Please ensure that Location Services are turned on, then refresh the device list.<br><br>If prompted, grant TamseloConnect access to Location Services. <br><br>")
                    + _link("/TamseloConnect-manual", qsTr("Visit the manual for more details.")),
                    "openLocationSettings", qsTr("Open location settings"))
        if (localNetworkIssue)
            _append(category, "router", qsTr("Local network access unavailable"), true,
                    qsTr("TamseloConnect lacks permission to access the local network, required for searching NQ or other LAN/WiFi products. Enable it in the app settings."),
                    "openManageLocalNetworkPermissions", qsTr("Open app permissions"))
        for (var i = 0; i < serialPortProblems.length; ++i) {
            var problem = serialPortProblems[i]
            var command = SerialPortProblems.command(problem)
            _append(category, problem.reason === "noAccess" ? "lock" : "usb",
                    SerialPortProblems.title(problem), true, SerialPortProblems.details(problem),
                    command ? "copyCommand" : "", command ? qsTr("Copy command") : "", command)
        }

        category = issuesModel.count > 0 ? PageCantSeeMyDevice.TroubleshootType.Possible
                                         : PageCantSeeMyDevice.TroubleshootType.None
        if (isWindows)
            _append(category, "laptop_windows", qsTr("No Bluetooth on Windows"), isWindows,
                    qsTr("Bluetooth connection is not supported on Windows.<br><br>Use the appropriate cables for your product, or install TamseloConnect on a platform that supports Bluetooth connections, such as Android, iOS, or macOS."),
                    "", "")
        _append(category, "bluetooth_searching", qsTr("Common Bluetooth issues"), !isWindows,
                "\u2022 " + qsTr("Make sure that you have a \"Smart\" Tamselo product. It needs to have a Bluetooth symbol.")
                + "<br><br>\u2022 " + qsTr("Make sure that you are in range of your product.")
                + "<br><br>\u2022 " + qsTr("Make sure that your product is not connected to another phone/tablet/laptop. Only one device can be connected at the same time.")
                + "<br><br>\u2022 " + qsTr("Make sure that you are attempting to connect from within TamseloConnect and not from the system menu of your phone/tablet/laptop.")
                + "<br><br>" + qsTr("If you have already connected from the system menu: close TamseloConnect, <a href='%1'>remove the pairing information from your device</a>, and then connect to your product from within TamseloConnect.")
                      .arg(_shortLinkBase + "/TamseloConnect-remove-pairing"),
                "", "")
        _append(category, "usb", qsTr("Communication cables"), isIos,
                qsTr("Check that all the cables are properly connected, at both ends.<br>For Inverter/Chargers you need a JD3-USB interface, do not attempt to plug the ZI.Var cable directly to your ethernet port."),
                "", "")
        _append(category, "system_update_alt", qsTr("Failed firmware update"), true,
                qsTr("If a firmware update has failed, the device \"Custom Name\" might have reverted to its original name and serial number.<br><br>Check if that's the case and complete the firmware update to restore your product."),
                "", "")
        _append(category, "import_contacts", qsTr("Still having problems?"), true,
                _link("/TamseloConnect-troubleshooting", qsTr("Visit the manual for more specific advice.")),
                "", "")
    }

    title: qsTr("Troubleshooting") + _tr
    Component.onCompleted: {
        bluetoothPermissionIssueAndroid = isAndroid && !PlatformHelper.checkBluetoothPermissionsGranted()
        updateConditions()
    }

    onBluetoothIssueChanged: {
        console.debug("PageCantSeeMyDevice.qml onBluetoothIssueChanged to " + bluetoothIssue)
        updateConditions()
    }
    onBluetoothPermissionIssueChanged: {
        console.debug("PageCantSeeMyDevice.qml onBluetoothPermissionIssueChanged to " + bluetoothPermissionIssue)
        updateConditions()
    }
    onLocationServicesIssueChanged: {
        console.debug("PageCantSeeMyDevice.qml onLocationServicesIssueChanged to " + locationServicesIssue)
        updateConditions()
    }
    onLocalNetworkIssueChanged: {
        console.debug("PageCantSeeMyDevice.qml onLocalNetworkIssueChanged to " + localNetworkIssue)
        updateConditions()
    }
    onSerialPortProblemsChanged: updateConditions()
    onBluetoothPermissionIssueAndroidChanged: console.debug(
                                                  "PageCantSeeMyDevice.qml onBluetoothPermissionIssueAndroidChanged to "
                                                  + bluetoothPermissionIssueAndroid)
    onBluetoothPermissionIssueRestChanged: console.debug(
                                               "PageCantSeeMyDevice.qml onBluetoothPermissionIssueRestChanged to "
                                               + bluetoothPermissionIssueRest)
    onAppStateChanged: {
        if (isIos || isOsx)
            PlatformHelper.checkLocalNetworkPermissions()
        else if (isAndroid)
            bluetoothPermissionIssueAndroid = !PlatformHelper.checkBluetoothPermissionsGranted()
    }

    ListModel {
        id: issuesModel
    }

    // Puts a command on the clipboard as typed: a label's text cannot be
    // selected.
    TextEdit {
        id: commandCopy
        visible: false
        textFormat: TextEdit.PlainText
    }

    ScrollView {
        anchors.fill: parent
        clip: true

        ListView {
            id: issuesList
            objectName: "issuesList"
            x: 16
            width: pageCantSeeMyDevice.width
            model: issuesModel
            delegate: DelegateCantSeeMyDevice {
                required property var model
                category: model.category
                imageUrl: model.imageUrl
                title: model.title
                condition: model.condition
                details: model.details
                action: model.action
                buttonText: model.buttonText
                argument: model.argument
            }
            section.property: "category"
            section.criteria: ViewSection.FullString
            section.delegate: Item {
                required property string section
                width: issuesList.width
                height: section === "0" ? 0 : 30
                visible: section !== "0"
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: -1
                    color: VStyle.backgroundContrastColor
                    VLabel {
                        anchors.centerIn: parent
                        font.pixelSize: 16
                        text: section === "1" ? qsTr("Self-diagnosed")
                                              : (section === "2" ? qsTr("Suggestions") : "")
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: VStyle.backgroundContrastColor
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 1
                        color: VStyle.backgroundContrastColor
                    }
                }
            }
        }
    }
}
