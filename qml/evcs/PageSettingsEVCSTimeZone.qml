import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The EV charging station's clock and time zone: a region and a named zone
// from the built-in table, or UTC with an offset; stations without the
// region item take an offset alone. Only names and offsets are sent, no
// daylight-saving rule.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSTimeZone"

    property string bindPrefix: ""
    readonly property var _others: items && items.others ? items.others : null
    readonly property bool _regionValid: _others !== null && _others.timeZoneRegion.valid
    readonly property string _utc: items && items.utcRegion ? items.utcRegion : "UTC"
    readonly property var regionNames: items && items.regionNames ? items.regionNames : [_utc]
    readonly property string storedRegion: items && items.storedRegion ? items.storedRegion : ""
    readonly property string storedLocation: items && items.storedLocation ? items.storedLocation : ""
    readonly property string storedTz: items && items.storedTz ? items.storedTz : ""
    readonly property var _tzData: items && items.tzRegionsData ? items.tzRegionsData : []
    property string selectedRegion: ""
    readonly property bool isUtcSelected: selectedRegion === _utc
    readonly property var selectedRegionData: items && items.findRegionData && selectedRegion !== ""
                                              && _tzData.length >= 0 ? items.findRegionData(selectedRegion) : null
    readonly property var timeZoneLocations: {
        var out = []
        if (!selectedRegionData || isUtcSelected)
            return out
        var zones = selectedRegionData.timezones || []
        for (var i = 0; i < zones.length; ++i) {
            var places = zones[i].entities || []
            for (var j = 0; j < places.length; ++j)
                out.push({
                             "text": qsTranslate("TimeZones", String(zones[i].name).trim()) + "\n" + zones[i].labelGMT + "\n"
                                     + qsTranslate("TimeZones", places[j]),
                             "name": String(zones[i].name).trim(),
                             "labelGMT": zones[i].labelGMT
                         })
        }
        return out
    }
    readonly property var selectedTimeZoneLocationData: zoneBox.currentIndex >= 0
                                                        && zoneBox.currentIndex < timeZoneLocations.length
                                                        ? timeZoneLocations[zoneBox.currentIndex] : null
    readonly property string selectedTimeZoneLocation: isUtcSelected ? utcOffset
                                                                     : selectedTimeZoneLocationData
                                                                       ? selectedTimeZoneLocationData.name : ""
    readonly property string selectedGMT: isUtcSelected ? utcOffset : selectedTimeZoneLocationData
                                                          ? "(" + selectedTimeZoneLocationData.labelGMT + ")" : ""
    property string utcOffset: "+00:00"
    readonly property string savedGMT: {
        if (storedRegion === _utc)
            return storedLocation
        var zone = items && items.findTimezone && _tzData.length >= 0 ? items.findTimezone(storedRegion, storedLocation)
                                                                      : null
        return zone ? "(" + zone.labelGMT + ")" : ""
    }

    title: qsTr("Date & Time")

    // A sign, two hour digits, ":" and two minute digits; the minutes count
    // in the direction of the sign.
    function offsetText(hours, minutes) {
        var h = Math.abs(hours)
        return (hours < 0 ? "-" : "+") + (h < 10 ? "0" : "") + h + ":" + (minutes < 10 ? "0" : "") + minutes
    }

    function _hours(offset) {
        return parseInt(String(offset).substring(0, 3), 10)
    }

    function _minutes(offset) {
        return parseInt(String(offset).substring(4, 6), 10)
    }

    function isValidOffset(offset) {
        return !isNaN(_hours(offset)) && !isNaN(_minutes(offset))
    }

    function storedTimeZoneLocationIndex() {
        if (selectedRegion !== storedRegion)
            return -1
        for (var i = 0; i < timeZoneLocations.length; ++i) {
            if (timeZoneLocations[i].name === storedLocation)
                return i
        }
        return -1
    }

    function _selectRegion(name) {
        var index = regionNames.indexOf(name)
        regionBox.currentIndex = index >= 0 ? index : 0
        selectedRegion = regionNames[regionBox.currentIndex] !== undefined ? regionNames[regionBox.currentIndex] : ""
    }

    function syncFromStored() {
        if (storedRegion === "" || storedLocation === "")
            return
        _selectRegion(storedRegion)
        if (storedRegion === _utc) {
            utcOffset = isValidOffset(storedLocation) ? storedLocation : "+00:00"
        } else {
            var index = storedTimeZoneLocationIndex()
            if (index >= 0)
                zoneBox.currentIndex = index
        }
    }

    function applyTimezone() {
        _others.timeZoneRegion.setValue(selectedRegion + " / " + selectedTimeZoneLocation)
    }

    onStoredTzChanged: syncFromStored()
    on_TzDataChanged: syncFromStored()
    onRegionNamesChanged: _selectRegion(storedRegion)
    onTimeZoneLocationsChanged: {
        var index = storedTimeZoneLocationIndex()
        zoneBox.currentIndex = index >= 0 ? index : (timeZoneLocations.length > 0 ? 0 : -1)
    }
    Component.onCompleted: {
        _selectRegion(storedRegion)
        syncFromStored()
    }

    ZUdiItem {
        id: noItem
    }

    ZUdiItem {
        id: offsetItem
        value: root.utcOffset
    }

    ItemsGroup {
        SettingItemTimePicker {
            objectName: "offsetOnlyRow"
            name: qsTr("Time zone")
            item: root._others ? root._others.timezone : noItem
            visible: item.valid && root.storedTz === ""
            isTz: true
            mintime: -1440
            maxtime: 1440
            labelText: item.valid ? String(item.value) : "--"
            readonly property string _offset: item.valid ? String(item.value) : ""
            itemHour: root.isValidOffset(_offset) ? root._hours(_offset) : 0
            itemMinute: root.isValidOffset(_offset) ? root._minutes(_offset) : 0
            function setValueConversion(hours, minutes) {
                return root.offsetText(hours, minutes)
            }
        }
        SettingItem {
            objectName: "regionRow"
            name: qsTr("Region")
            visible: root._regionValid
            acceptMouseEvents: false

            AutoWidthComboBox {
                id: regionBox
                objectName: "regionBox"
                widthFactor: 1.8
                measureRole: ""
                model: root.regionNames
                onActivated: index => root.selectedRegion = root.regionNames[index]
            }
        }
        SettingItem {
            objectName: "zoneRow"
            name: qsTr("Time zone")
            description: root.selectedGMT
            visible: root._regionValid && !root.isUtcSelected
            acceptMouseEvents: false

            AutoWidthComboBox {
                id: zoneBox
                objectName: "zoneBox"
                model: root.timeZoneLocations
                textRole: "text"
                measureRole: "name"
                displayText: root.selectedTimeZoneLocationData ? root.selectedTimeZoneLocationData.name : ""
            }
        }
        SettingItemTimePicker {
            objectName: "offsetRow"
            name: qsTr("Offset")
            item: offsetItem
            visible: root.isUtcSelected && root._regionValid
            isTz: true
            mintime: -1440
            maxtime: 1440
            labelText: root.utcOffset
            itemHour: root.isValidOffset(root.utcOffset) ? root._hours(root.utcOffset) : 0
            itemMinute: root.isValidOffset(root.utcOffset) ? root._minutes(root.utcOffset) : 0
            function setValueConversion(hours, minutes) {
                root.utcOffset = root.offsetText(hours, minutes)
                return root.utcOffset
            }
        }
        SettingItemText {
            objectName: "dateTimeRow"
            name: qsTr("Current Date/Time")
            enabled: false
            item: root._others ? root._others.currentDateTime : noItem
            text: item.valid && item.value !== undefined && item.value !== null ? String(item.value) : ""
            description: root.storedRegion === "" || root.storedLocation === "" ? ""
                         : root.storedRegion === root._utc ? root.storedRegion + " " + root.storedLocation
                                                           : root.storedRegion + " " + root.savedGMT + "\n" + root.storedLocation
        }
        SettingItem {
            objectName: "applyRow"
            visible: root._regionValid
            acceptMouseEvents: false

            VButton {
                objectName: "applyButton"
                text: qsTr("Apply new timezone")
                Layout.preferredHeight: 40
                Layout.fillWidth: true
                onClicked: root.applyTimezone()
            }
        }
    }
}
