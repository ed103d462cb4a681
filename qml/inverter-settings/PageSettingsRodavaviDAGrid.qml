import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The grid-code editor of an inverter/charger: the country grid code the
// firmware allows, its specs, and the password without which the grid-code
// parameters can be seen but not changed. Every grid-code row, here and on
// the parameter subpages, finds this page as `gridPage` and takes its
// metadata from the definitions of the device's current grid code.
SettingsPage {
    id: root

    readonly property var gridPage: root
    readonly property var _gridCodes: GridCodesHelper
    readonly property var _kxRegs: KxRegsHelper
    readonly property bool hasGridCodeDefinitions: _gridCodes !== null
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _beta: typeof isBetaFirmware !== "undefined" && isBetaFirmware === true

    readonly property int gridCode: items !== null && items.grid_settings.gridCode.valid
                                    ? Number(items.grid_settings.gridCode.value) : -1
    readonly property var _passwordValid: items !== null ? items.grid_settings.gridCodePasswordValid : null
    readonly property bool _passwordValidOffline: _passwordValid !== null
                                                  && _passwordValid.state === KxQuickItem.Offline
    // A device without the flag leaves grid-code settings open.
    readonly property bool isPasswordSet: _passwordValid !== null && _passwordValid.valid
                                          ? Number(_passwordValid.value) !== 0 : _passwordValidOffline
    readonly property real fwGridCodeCapabilities1: _word(items !== null ? items.capabilities.gridCodeCapabilities1 : null)
    readonly property real fwGridCodeCapabilities2: _word(items !== null ? items.capabilities.gridCodeCapabilities2 : null)
    readonly property bool fwHasGridCodeCapabilities: fwGridCodeCapabilities1 !== 0 || fwGridCodeCapabilities2 !== 0
    // Beta firmware that does not report its grid codes yet may still choose
    // the first three.
    readonly property bool _betaFallback: _beta && !fwHasGridCodeCapabilities
    readonly property real gridCodeCapabilities1: _betaFallback ? 0x0007 : fwGridCodeCapabilities1
    readonly property real gridCodeCapabilities2: _betaFallback ? 0 : fwGridCodeCapabilities2
    readonly property bool areGridCodesSupported: gridCodeCapabilities1 !== 0 || gridCodeCapabilities2 !== 0
    readonly property bool isPolarityOnAuxInput0: _auxPolarity("auxInput0Polarity")
    readonly property bool isPolarityOnAuxInput1: _auxPolarity("auxInput1Polarity")
    readonly property alias gridCodesModel: gridCodesList

    // Whether a subpage offers the over-frequency pair; the grid page then
    // leaves it out.
    readonly property bool overFrequencyOnSubpages: _hasData(frequencyResponseLoader) || _hasData(lfsmoLoader)
    readonly property string lossOfMainDisabledWarningText: qsTr("<b>Safety warning!</b><br><br><br>Disabling the LOM detection mechanism can result in dangerous AC voltages to be present on the AC input terminals of the Dorva for an extended period of time when the AC input is 'unplugged'. <br><br>It might be advisable to install anti-islanding protection equipment in the AC input line of the Dorva/Felmar system to make sure that the system is disconnected from the grid in case of a mains failure!<br><br>Disabling the LOM dectection can be useful in installations where a generator (or other weak AC source) is connected to the AC input. This because some generators become unstable when LOM detection is enabled.<br><br>Disabling the LOM detection for an AC input will cause the device not to be compliant to the selected grid code on that AC input!")
    readonly property string noPasswordDescriptionTxt: qsTr("Grid code password has not been provided.<br>Grid code settings can be seen, but not modified.<br>In order to modify them, enter the password.")
    readonly property string passwordSetDescriptionTxt: qsTr("Grid code password has been set.<br>Grid code settings can be modified.")
    readonly property string _firstSelectionTxt: qsTr("The initial selection of the country/grid code standard does not require a password.<br> However, any subsequent changes to this setting will require a password that is only known to trained installers.<br><br><b>Do not change this setting unless you are certain of what you are doing.</b>")

    readonly property GridDisconnectReasons gridDisconnectReasons: GridDisconnectReasons {}
    property var nsLogEventsList: []

    signal loadDataFromJson
    signal loadDefaultValues

    function _hasData(loader) {
        return loader.item !== null && loader.item.hasData === true
    }

    function _word(item) {
        return item !== null && item !== undefined && item.valid ? (Number(item.value) >>> 0) : 0
    }

    function _auxPolarity(member) {
        return items !== null && items.aux_settings !== undefined && items.aux_settings[member] !== undefined
                && items.aux_settings[member].valid
    }

    function isGridCodeSupportedOnDevice(code) {
        code = Number(code)
        return code >= 32 ? Utils.hasFlag(gridCodeCapabilities2, code - 32)
                          : Utils.hasFlag(gridCodeCapabilities1, code)
    }

    function loadGridCodesData() {
        var codes = _gridCodes !== null ? _gridCodes.getGridCodesList().map(Number) : []
        codes.sort((a, b) => a - b)
        gridCodesList.clear()
        for (var i = 0; i < codes.length; ++i) {
            var fullName = String(_gridCodes.getGridCodeProperty(codes[i], "name"))
            var cut = fullName.indexOf(" - ")
            var text = cut < 0 ? fullName : fullName.substring(0, cut)
            if (!isGridCodeSupportedOnDevice(codes[i]))
                continue
            gridCodesList.append({
                                     "value": Number(_gridCodes.getGridCodeProperty(codes[i], "id")),
                                     "text": text,
                                     "description": fullName.replace(text + " - ", "")
                                 })
        }
    }

    function loadDemoGridCodesDefaultValues(gridCodeValue) {
        if (!_demo)
            return
        console.log("PageSettingsRodavaviDAGrid loading default values, grid code: " + gridCodeValue
                    + " | Service: " + bindPrefix)
        loadDefaultValues()
    }

    // One metadata property of the register behind `item` under the device's
    // current grid code; looked up afresh on every call.
    function getKxRegProperty(item, propertyName) {
        var productId = items !== null && items.common.productId.value !== null
                && items.common.productId.value !== undefined ? Number(items.common.productId.value) : 0
        var path = item && item.bind ? String(item.bind).replace(bindPrefix, "") : ""
        var reg = _kxRegs !== null && path !== "" ? _kxRegs.getKxRegCodeFromItemPath(path, productId) : 0
        var h = _gridCodes
        if (h === null)
            return undefined
        switch (propertyName) {
        case "valid":
            return h.getKxRegValid(gridCode, reg)
        case "max":
            return h.getKxRegMaxValue(gridCode, reg)
        case "min":
            return h.getKxRegMinValue(gridCode, reg)
        case "range":
            return h.getKxRegRange(gridCode, reg)
        case "stepSize":
            return h.getKxRegStepSize(gridCode, reg)
        case "unit":
            return h.getKxRegUnit(gridCode, reg)
        case "related":
            return h.getKxRegRelated(gridCode, reg)
        case "decimals":
            return h.getKxRegDecimals(gridCode, reg)
        case "values":
            return h.getKxRegValidValues(gridCode, reg)
        case "defaultValue":
            return h.getKxRegDefaultValue(gridCode, reg)
        case "name":
            return h.getKxRegName(gridCode, reg)
        case "description":
            return h.getKxRegDescription(gridCode, reg)
        case "remark":
            return h.getKxRegRemark(gridCode, reg)
        }
        return h.getKxRegProperty(gridCode, reg, propertyName)
    }

    // Moves a linked lower limit out of the way of a new value.
    // A neighbour whose limits nobody told is left alone: it cannot be set.
    function adjustRangeLower(val, lower, d) {
        if (lower && lower.item && isFinite(lower.realFrom) && val <= Number(lower.item.value))
            lower.item.setValue(Math.max(val - d, lower.realFrom))
    }

    function adjustRangeHigher(val, higher, d) {
        if (higher && higher.item && isFinite(higher.realTo) && val >= Number(higher.item.value))
            higher.item.setValue(Math.min(val + d, higher.realTo))
    }

    function setTwoBits(value, startPosition, item) {
        var word = Number(item.value) | 0
        return (word & ~(3 << startPosition)) | (value << startPosition)
    }

    function decodeTwoBits(value, startPosition) {
        return (Number(value) >>> startPosition) & 3
    }

    function dateToString(date) {
        if (!(date instanceof Date) || isNaN(date.getTime()))
            return " "
        return date.toLocaleDateString(Qt.locale(), "yyyy-MM-dd") + " " + date.toLocaleTimeString(Qt.locale(), "hh:mm")
    }

    // The entries of the device's five log slots as they have arrived so
    // far; asks for every slot and the running time again for the next load.
    function loadEventsLog() {
        var list = []
        if (items === null)
            return list
        var live = items.live_data
        var uptime = live.nsLogUptime
        for (var n = 0; n < 5; ++n) {
            var event = live["nsLog" + n + "Event"]
            var stamp = live["nsLog" + n + "Timestamp"]
            var started = uptime !== undefined && uptime.valid ? Date.now() - Number(uptime.value) * 1000 : NaN
            var at = new Date(stamp.valid ? started + Number(stamp.value) * 1000 : NaN)
            if (event.valid) {
                var reasons = gridDisconnectReasons.listAllReasons(event.value)
                for (var i = 0; i < reasons.length; ++i) {
                    if (reasons[i].id)
                        list.push({
                                      "name": reasons[i].name,
                                      "time": dateToString(at)
                                  })
                }
            }
            event.requestValue()
        }
        if (uptime !== undefined)
            uptime.requestValue()
        return list
    }

    // Device and definition texts go into the specs as text, never markup.
    function _cell(text, align) {
        var shown = text === undefined || text === null || String(text) === "" ? "--" : String(text)
        return "<td align=\"" + align + "\"> " + Utils.escapeHtml(shown) + " </td>"
    }

    function buildHtmlTableForGridCodeInfoSection(infoSection, widthStyle) {
        var headers = infoSection.headers || {}
        var entries = infoSection.entries || {}
        var remark = infoSection.remark ? String(infoSection.remark) : ""
        var headerKeys = Object.keys(headers).sort((a, b) => Number(a) - Number(b))
        var entryKeys = Object.keys(entries).sort((a, b) => Number(a) - Number(b))
        if (!((headerKeys.length > 0 && entryKeys.length > 0) || remark !== ""))
            return ""
        var html = "<div><table align=\"center\" " + (widthStyle || "") + ">"
        if (headerKeys.length > 0) {
            html += "<tr>"
            for (var h = 0; h < headerKeys.length; ++h)
                html += "<th align=\"" + (h === 0 ? "left" : "right") + "\"> "
                        + Utils.escapeHtml(headers[headerKeys[h]]) + " </th>"
            html += "</tr>"
        }
        // Two titles: a reconnection table; three: a protection table.
        var fields = headerKeys.length === 2 ? ["name", "range"]
                                             : headerKeys.length === 3 ? ["name", "value", "time"] : ["name"]
        for (var e = 0; e < entryKeys.length; ++e) {
            var entry = entries[entryKeys[e]] || {}
            html += "<tr>"
            for (var c = 0; c < headerKeys.length; ++c) {
                if (c < fields.length)
                    html += _cell(entry[fields[c]], c === 0 ? "left" : "right")
                else
                    html += "<td align=\"\">  </td>"
            }
            html += "</tr>"
        }
        if (remark !== "")
            html += "<tfoot><tr><td colspan=\"3\" align=\"right\">" + Utils.escapeHtml(remark)
                    + "</td></tr></tfoot>"
        return html + "</table></div>"
    }

    function buildHtmlTableForGridCode(code, width) {
        var widthStyle = width !== undefined && width > 0 ? "width=" + Math.floor(width) : ""
        var sections = _gridCodes !== null ? _gridCodes.getGridCodeInfo(code) : []
        var html = "<caption>" + Utils.escapeHtml(_gridCodes !== null ? _gridCodes.getGridCodeProperty(code, "name")
                                                                      : "") + "</caption><br>"
        if (sections.length === 0)
            return html + "<caption align=\"center\">" + qsTr("No data specs for this grid code.") + "</caption>"
        for (var i = 0; i < sections.length; ++i)
            html += buildHtmlTableForGridCodeInfoSection(sections[i], widthStyle) + "<br>"
        return html
    }

    title: qsTr("Grid")

    onGridCodeChanged: {
        console.log("PageSettingsRodavaviDAGrid grid code changed: " + gridCode)
        loadDataFromJson()
    }
    onIsPolarityOnAuxInput0Changed: loadDataFromJson()
    onIsPolarityOnAuxInput1Changed: loadDataFromJson()
    onGridCodeCapabilities1Changed: loadGridCodesData()
    onGridCodeCapabilities2Changed: loadGridCodesData()

    Component.onCompleted: loadGridCodesData()

    ListModel {
        id: gridCodesList
    }

    ItemsGroup {
        objectName: "gridCodeSection"
        show: root.areGridCodesSupported

        SettingItemRadioButtonDialog {
            objectName: "gridCodeRow"
            name: qsTr("Grid code")
            item: root.items !== null ? root.items.grid_settings.gridCode : null
            values: gridCodesList
            buttonMinWidth: 100
            enabled: root.isPasswordSet || root.gridCode === 0
            dialogDescription: root.gridCode === 0 ? root._firstSelectionTxt : ""
            // Also the device's first value after the page opens.
            onValueChanged: {
                if (value !== undefined)
                    root.loadDemoGridCodesDefaultValues(value)
            }
        }
        SettingItem {
            objectName: "specsRow"
            name: qsTr("Specs")
            acceptMouseEvents: false

            SectionButton {
                objectName: "specsButton"
                text: qsTr("Show")
                Layout.minimumWidth: 100
                onClicked: specsDialog.open()
            }
        }
    }

    ItemsGroup {
        objectName: "passwordSection"
        show: root.areGridCodesSupported && root._passwordValid !== null && !root._passwordValidOffline

        SettingItem {
            objectName: "noPasswordRow"
            description: root.noPasswordDescriptionTxt
            show: !root.isPasswordSet
            onClicked: passwordDialog.open()
        }
        SettingItem {
            objectName: "passwordRow"
            name: qsTr("Password")
            show: !root.isPasswordSet
            acceptMouseEvents: false

            SectionButton {
                objectName: "setPasswordButton"
                text: qsTr("Set")
                Layout.minimumWidth: 80
                onClicked: passwordDialog.open()
            }
        }
        SettingItem {
            objectName: "passwordSetRow"
            description: root.passwordSetDescriptionTxt
            show: root.isPasswordSet
        }
    }

    GridAcInputSections {
        objectName: "acInputSections"
        gp: root
    }

    ItemsGroup {
        objectName: "parameterEntries"

        ParameterEntry {
            objectName: "normalConnectSubpageItem"
            name: qsTr("Normal connect")
            loader: normalConnectLoader
        }
        ParameterEntry {
            objectName: "reconnectAfterTripSubpageItem"
            name: qsTr("Reconnect after trip")
            loader: reconnectLoader
        }
        ParameterEntry {
            objectName: "ipProtectionSubpageItem"
            name: qsTr("Interface protection")
            loader: ipProtectionLoader
        }
        ParameterEntry {
            objectName: "freqDeviationSubpageItem"
            name: qsTr("Power response to frequency deviation")
            loader: frequencyResponseLoader
        }
        ParameterEntry {
            objectName: "voltageChangesSubpageItem"
            name: qsTr("Power response to voltage changes")
            loader: voltageResponseLoader
        }
        ParameterEntry {
            objectName: "reactivePowerSubpageItem"
            name: qsTr("Reactive power")
            loader: reactivePowerLoader
        }
        ParameterEntry {
            objectName: "lfsmoModeSubpageItem"
            name: qsTr("LFSM-O Mode")
            loader: lfsmoLoader
        }
    }

    ItemsGroup {
        objectName: "protectionLogItemGroup"
        show: root.areGridCodesSupported

        SettingItem {
            objectName: "nsLogRow"
            name: qsTr("NS protection log")
            acceptMouseEvents: false

            SectionButton {
                objectName: "nsLogButton"
                text: qsTr("Show")
                Layout.minimumWidth: 80
                onClicked: protectionLogDialog.open()
            }
        }
    }

    Loader {
        width: parent ? parent.width : 0
        active: root.items !== null
        sourceComponent: Component {
            GridFeedInGroup {
                gridPage: root
            }
        }
    }

    // The parameter subpages live as long as this page, so that each entry
    // knows before any visit whether its subpage has rows for the current
    // grid code. The stack takes a subpage while it is shown and gives it
    // back here when it is popped.
    Item {
        visible: false
        width: 0
        height: 0

        Loader {
            id: normalConnectLoader
            sourceComponent: PageSettingsRodavaviDAGridNormalConnect {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
        Loader {
            id: reconnectLoader
            sourceComponent: PageSettingsRodavaviDAGridReconnect {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
        Loader {
            id: ipProtectionLoader
            sourceComponent: PageSettingsRodavaviDAGridInterfaceProtection {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
        Loader {
            id: frequencyResponseLoader
            sourceComponent: PageSettingsRodavaviDAGridFrequencyResponse {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
        Loader {
            id: voltageResponseLoader
            sourceComponent: PageSettingsRodavaviDAGridVoltageResponse {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
        Loader {
            id: reactivePowerLoader
            sourceComponent: PageSettingsRodavaviDAGridReactivePower {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
        Loader {
            id: lfsmoLoader
            sourceComponent: PageSettingsRodavaviDAGridLfsmo {
                bindPrefix: root.bindPrefix
                items: root.items
            }
        }
    }

    GridProtectionLogDialog {
        id: protectionLogDialog
        page: root
    }

    VMessageDialog {
        id: specsDialog

        objectName: "specsDialog"
        title: qsTr("Grid code specs")
        preferredWidth: 420
        standardButtons: Dialog.Ok
        text: root.buildHtmlTableForGridCode(root.gridCode, width - 48)
    }

    // The password is the user's to type each time: the field is emptied on
    // every opening and on Cancel, and the write is logged masked.
    DialogPassword {
        id: passwordDialog

        objectName: "passwordDialog"
        title: qsTr("Grid code password")
        description: qsTr("Enter the password to enable grid code settings modification.")
        minWidth: 280
        maxWidth: 280
        onAboutToShow: text = ""
        onAccepted: {
            var typed = text
            text = ""
            if (root.items !== null)
                root.items.grid_settings.gridCodePassword.setValue(typed)
        }
        onRejected: text = ""
    }

    component ParameterEntry: SubpageItem {
        property Loader loader: null

        subPage: loader !== null && loader.item !== null ? loader.item : undefined
        visible: loader !== null && root._hasData(loader)
    }

    component SectionButton: VButton {
        Layout.preferredHeight: 48
        background: Rectangle {
            radius: 4
            color: VStyle.buttonBackgroundColor
        }
        contentItem: VLabel {
            text: parent.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: VStyle.titleTextColor
        }
    }
}
