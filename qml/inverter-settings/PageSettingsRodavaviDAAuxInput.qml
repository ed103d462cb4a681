import QtQuick
import qml

// What each of the two aux inputs does. Firmware that reports the inputs'
// polarity gets every choice in an "active" and an "inactive" form, written
// as polarity first and function second. Opened from an inverter/charger and
// from a solar charger, whose item set has only the aux members.
SettingsPage {
    id: root

    readonly property bool showFeedInOptions: _true(_member("capabilities", "isInverterCharger"))
                                              && _number(_member("grid_settings", "gridCode")) > 0
    readonly property bool isFelmar: _number(_member("live_data", "nrOfAcInputs")) === 2
    readonly property bool hasAcIn: _number(_member("live_data", "nrOfAcInputs")) > 0
    property bool showAcIn1Connect: hasAcIn
    property bool showAcIn2Connect: isFelmar
    property bool showAcInDisableFeedIn: showFeedInOptions && !isFelmar
    property bool showAcIn1DisableFeedIn: showFeedInOptions && isFelmar
    property bool showAcIn2DisableFeedIn: showFeedInOptions && isFelmar
    property bool showSafetySwitch: true
    property bool showAcIn1LimitChargerSignal: false
    property bool showAcIn2LimitChargerSignal: false
    readonly property bool isPolarityOnAuxInput0: _valid(_member("aux_settings", "auxInput0Polarity"))
    readonly property bool isPolarityOnAuxInput1: _valid(_member("aux_settings", "auxInput1Polarity"))
    readonly property bool _polarity: isPolarityOnAuxInput0 || isPolarityOnAuxInput1

    // Every choice, in list order, with the page property that offers it.
    // Two entries share a value where the one-input and two-input forms of a
    // choice are never offered together.
    readonly property var functionEntries: [{
            "value": 0,
            "text": qsTr("Unused"),
            "description": qsTr("The aux input is not used to control any action."),
            "offer": "always"
        }, {
            "value": 1,
            "text": qsTr("AC IN connects when active"),
            "description": qsTr("AC IN is connected when the aux input is active."),
            "offer": "showAcIn1Connect"
        }, {
            "value": 2,
            "text": qsTr("AC IN 2 connects when active"),
            "description": qsTr("AC IN 2 is connected when the aux input is active."),
            "offer": "showAcIn2Connect"
        }, {
            "value": 3,
            "text": qsTr("AC IN feed-in disabled when active"),
            "description": qsTr("Feed-in is disabled when the aux input is active."),
            "offer": "showAcInDisableFeedIn"
        }, {
            "value": 3,
            "text": qsTr("AC IN 1 feed-in disabled when active"),
            "description": qsTr("Feed-in is disabled when the aux input is active."),
            "offer": "showAcIn1DisableFeedIn"
        }, {
            "value": 4,
            "text": qsTr("AC IN 2 feed-in disabled when active"),
            "description": qsTr("Feed-in is disabled when the aux input is active."),
            "offer": "showAcIn2DisableFeedIn"
        }, {
            "value": 5,
            "text": qsTr("Safety switch"),
            "description": qsTr("The device runs only when the aux input is active."),
            "offer": "showSafetySwitch"
        }, {
            "value": 6,
            "text": qsTr("AC IN charge limited when active"),
            "description": qsTr("The AC IN charger is limited when the aux input is active."),
            "offer": "showAcIn1LimitChargerSignal"
        }, {
            "value": 7,
            "text": qsTr("AC IN 2 charge limited when active"),
            "description": qsTr("The AC IN 2 charger is limited when the aux input is active."),
            "offer": "showAcIn2LimitChargerSignal"
        }]
    // The feed-in entries say what the input does: it disables feed-in.
    readonly property var polarityEntries: [{
            "value": 0,
            "text": qsTr("Unused"),
            "description": qsTr("The aux input is not used to control any action."),
            "offer": "always"
        }, {
            "value": 10,
            "text": qsTr("AC IN connects when active"),
            "description": qsTr("AC IN is connected when the aux input is active."),
            "offer": "showAcIn1Connect"
        }, {
            "value": 11,
            "text": qsTr("AC IN connects when inactive"),
            "description": qsTr("AC IN is connected when the aux input is inactive."),
            "offer": "showAcIn1Connect"
        }, {
            "value": 20,
            "text": qsTr("AC IN 2 connects when active"),
            "description": qsTr("AC IN 2 is connected when the aux input is active."),
            "offer": "showAcIn2Connect"
        }, {
            "value": 21,
            "text": qsTr("AC IN 2 connects when inactive"),
            "description": qsTr("AC IN 2 is connected when the aux input is inactive."),
            "offer": "showAcIn2Connect"
        }, {
            "value": 30,
            "text": qsTr("AC IN feed-in disabled when active"),
            "description": qsTr("Feed-in is disabled when the aux input is active."),
            "offer": "showAcInDisableFeedIn"
        }, {
            "value": 31,
            "text": qsTr("AC IN feed-in disabled when inactive"),
            "description": qsTr("Feed-in is disabled when the aux input is inactive."),
            "offer": "showAcInDisableFeedIn"
        }, {
            "value": 30,
            "text": qsTr("AC IN 1 feed-in disabled when active"),
            "description": qsTr("Feed-in is disabled when the aux input is active."),
            "offer": "showAcIn1DisableFeedIn"
        }, {
            "value": 31,
            "text": qsTr("AC IN 1 feed-in disabled when inactive"),
            "description": qsTr("Feed-in is disabled when the aux input is inactive."),
            "offer": "showAcIn1DisableFeedIn"
        }, {
            "value": 40,
            "text": qsTr("AC IN 2 feed-in disabled when active"),
            "description": qsTr("Feed-in is disabled when the aux input is active."),
            "offer": "showAcIn2DisableFeedIn"
        }, {
            "value": 41,
            "text": qsTr("AC IN 2 feed-in disabled when inactive"),
            "description": qsTr("Feed-in is disabled when the aux input is inactive."),
            "offer": "showAcIn2DisableFeedIn"
        }, {
            "value": 50,
            "text": qsTr("Safety switch"),
            "description": qsTr("The device runs only when the aux input is active."),
            "offer": "showSafetySwitch"
        }, {
            "value": 60,
            "text": qsTr("AC IN charge limited when active"),
            "description": qsTr("The AC IN charger is limited when the aux input is active."),
            "offer": "showAcIn1LimitChargerSignal"
        }, {
            "value": 61,
            "text": qsTr("AC IN charge limited when inactive"),
            "description": qsTr("The AC IN charger is limited when the aux input is inactive."),
            "offer": "showAcIn1LimitChargerSignal"
        }, {
            "value": 70,
            "text": qsTr("AC IN 2 charge limited when active"),
            "description": qsTr("The AC IN 2 charger is limited when the aux input is active."),
            "offer": "showAcIn2LimitChargerSignal"
        }, {
            "value": 71,
            "text": qsTr("AC IN 2 charge limited when inactive"),
            "description": qsTr("The AC IN 2 charger is limited when the aux input is inactive."),
            "offer": "showAcIn2LimitChargerSignal"
        }]
    // Changes whenever the set of offered entries does.
    readonly property string _offered: [showAcIn1Connect, showAcIn2Connect, showAcInDisableFeedIn,
        showAcIn1DisableFeedIn, showAcIn2DisableFeedIn, showSafetySwitch, showAcIn1LimitChargerSignal,
        showAcIn2LimitChargerSignal].join()

    // A member the item set may lack, whole group included.
    function _member(group, name) {
        return items !== null && items[group] !== undefined && items[group] !== null
                && items[group][name] !== undefined ? items[group][name] : null
    }
    function _valid(item) {
        return item !== null && item.valid
    }
    function _number(item) {
        return _valid(item) ? Number(item.value) : 0
    }
    function _true(item) {
        return item !== null && item.value === true
    }
    function _isOffered(entry) {
        return entry.offer === "always" || root[entry.offer] === true
    }
    function _fill(model, entries) {
        model.clear()
        for (var i = 0; i < entries.length; ++i) {
            if (_isOffered(entries[i]))
                model.append({
                                 "value": entries[i].value,
                                 "text": entries[i].text,
                                 "description": entries[i].description
                             })
        }
    }
    function _refill() {
        _fill(functionModel0, functionEntries)
        _fill(functionModel1, functionEntries)
        _fill(polarityModel0, polarityEntries)
        _fill(polarityModel1, polarityEntries)
    }
    // The offered entry of a value, else the first entry of that value.
    function textOf(entries, value) {
        var first = ""
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i].value !== value)
                continue
            if (_isOffered(entries[i]))
                return entries[i].text
            if (first === "")
                first = entries[i].text
        }
        return first
    }

    title: qsTr("Aux Input")

    on_OfferedChanged: _refill()
    Component.onCompleted: _refill()

    ListModel {
        id: functionModel0
    }
    ListModel {
        id: functionModel1
    }
    ListModel {
        id: polarityModel0
    }
    ListModel {
        id: polarityModel1
    }

    ItemsGroup {
        objectName: "plainGroup"
        show: !root._polarity

        AuxRow {
            objectName: "aux1Row"
            name: qsTr("Aux input 1 function")
            dialogDescription: qsTr("The aux input 1 is considered <b>active</b> when the AUX_IN1+ is connected to AUX_IN-.")
            item: root._member("aux_settings", "auxInput0")
            managedBy: root._member("grid_settings", "acIn1AuxIn1AsDisableFeedIn")
            values: functionModel0
        }
        AuxRow {
            objectName: "aux2Row"
            name: qsTr("Aux input 2 function")
            dialogDescription: qsTr("The aux input 2 is considered <b>active</b> when the AUX_IN2+ is connected to AUX_IN-.")
            item: root._member("aux_settings", "auxInput1")
            managedBy: root._member("grid_settings", "acIn1AuxIn2AsLimitChargerSignal")
            values: functionModel1
        }
    }

    ItemsGroup {
        objectName: "polarityGroup"
        show: root._polarity

        AuxRow {
            objectName: "aux1PolarityRow"
            name: qsTr("Aux input 1 function")
            dialogDescription: qsTr("The aux input 1 is considered <b>active</b> when the AUX_IN1+ is connected to AUX_IN-.")
            item: root._member("aux_settings", "auxInput0")
            polarityItem: root._member("aux_settings", "auxInput0Polarity")
            managedBy: root._member("grid_settings", "acIn1AuxIn1AsDisableFeedIn")
            values: polarityModel0
        }
        AuxRow {
            objectName: "aux2PolarityRow"
            name: qsTr("Aux input 2 function")
            dialogDescription: qsTr("The aux input 2 is considered <b>active</b> when the AUX_IN2+ is connected to AUX_IN-.")
            item: root._member("aux_settings", "auxInput1")
            polarityItem: root._member("aux_settings", "auxInput1Polarity")
            managedBy: root._member("grid_settings", "acIn1AuxIn2AsLimitChargerSignal")
            values: polarityModel1
        }
    }

    // Without a polarity item the row is a plain function row; with one it
    // shows and writes function × 10 + polarity.
    component AuxRow: SettingItemRadioButtonDialog {
        id: auxRow

        property var polarityItem: null
        property var managedBy: null
        readonly property bool _withPolarity: polarityItem !== null
        readonly property var _shown: {
            if (item === null || !item.valid)
                return undefined
            if (!_withPolarity)
                return Number(item.value)
            return polarityItem.valid ? Number(item.value) * 10 + Number(polarityItem.value) : undefined
        }

        function getValueConversion(val) {
            return _shown
        }

        function onAcceptedAction() {
            if (currentIndex < 0)
                return
            var chosen = values.get(currentIndex).value
            if (!_withPolarity) {
                item.setValue(chosen)
                return
            }
            var polarity = chosen % 10
            polarityItem.setValue(polarity)
            item.setValue((chosen - polarity) / 10)
        }

        enabled: !(root._number(managedBy) > 0)
        buttonText: _shown === undefined ? "" : root.textOf(_withPolarity ? root.polarityEntries
                                                                           : root.functionEntries, _shown)
    }
}
