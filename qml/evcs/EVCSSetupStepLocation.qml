import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The setup step that places the station: region, country (and its region
// where there are several), and the time zone or, for UTC, an offset.
ItemsGroup {
    id: root
    objectName: "locationGroup"

    property var items: null
    property string utcOffset: "+00:00"
    readonly property var _others: items && items.others ? items.others : null

    function _text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    readonly property string _utc: items && items.utcRegion ? items.utcRegion : "UTC"
    readonly property var regionNames: items && items.regionNames ? items.regionNames : [_utc]
    property string selectedRegion: ""
    readonly property bool isUtcSelected: selectedRegion === _utc
    readonly property var _tzData: items && items.tzRegionsData ? items.tzRegionsData : []
    readonly property var selectedRegionData: items && items.findRegionData && selectedRegion !== ""
                                              && _tzData.length >= 0 ? items.findRegionData(selectedRegion) : null
    readonly property var countries: selectedRegionData && Array.isArray(selectedRegionData.countries)
                                     ? selectedRegionData.countries : []
    readonly property var selectedCountry: countryBox.currentIndex >= 0 && countryBox.currentIndex < countries.length
                                           ? countries[countryBox.currentIndex] : null
    readonly property var subregions: selectedCountry && Array.isArray(selectedCountry.subregions)
                                      ? selectedCountry.subregions : []
    readonly property var selectedSubregion: subregionBox.currentIndex >= 0 && subregionBox.currentIndex < subregions.length
                                             ? subregions[subregionBox.currentIndex] : null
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
    readonly property var selectedZone: zoneBox.currentIndex >= 0 && zoneBox.currentIndex < timeZoneLocations.length
                                        ? timeZoneLocations[zoneBox.currentIndex] : null
    readonly property string selectedLocation: isUtcSelected ? utcOffset : selectedZone ? selectedZone.name : ""
    readonly property bool _regionValid: _others !== null && _others.timeZoneRegion.valid
    readonly property bool _countryValid: _others !== null && _others.countryCode.valid

    function storedTimeZoneLocationIndex() {
        if (!items || selectedRegion !== items.storedRegion)
            return -1
        for (var i = 0; i < timeZoneLocations.length; ++i) {
            if (timeZoneLocations[i].name === items.storedLocation)
                return i
        }
        return -1
    }
    function _selectDefaultRegion() {
        var index = regionNames.indexOf("Europe")
        regionBox.currentIndex = index >= 0 ? index : 0
        selectedRegion = _text(regionNames[regionBox.currentIndex])
    }
    function offsetText(hours, minutes) {
        var h = Math.abs(hours)
        return (hours < 0 ? "-" : "+") + (h < 10 ? "0" : "") + h + ":" + (minutes < 10 ? "0" : "") + minutes
    }
    onRegionNamesChanged: _selectDefaultRegion()
    onCountriesChanged: countryBox.currentIndex = -1
    onSubregionsChanged: subregionBox.currentIndex = -1
    function _selectZone() {
        var index = storedTimeZoneLocationIndex()
        zoneBox.currentIndex = index >= 0 ? index : (timeZoneLocations.length > 0 ? 0 : -1)
    }
    onTimeZoneLocationsChanged: _selectZone()
    // The stored zone may come after the table.
    readonly property string _storedTz: items && items.storedTz ? items.storedTz : ""
    on_StoredTzChanged: _selectZone()

    function saveLocation() {
        _others.timeZoneRegion.setValue(selectedRegion + " / " + selectedLocation)
        _others.countryCode.setValue([String(selectedCountry.code), selectedSubregion ? Number(selectedSubregion.code) : 0])
    }

    Component.onCompleted: _selectDefaultRegion()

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
        objectName: "countryRow"
        name: qsTr("Country")
        description: root.selectedCountry ? String(root.selectedCountry.code) : ""
        visible: root._countryValid && root.countries.length > 0
        acceptMouseEvents: false
        AutoWidthComboBox {
            id: countryBox
            objectName: "countryBox"
            model: root.countries
            textRole: "name"
            displayText: currentIndex < 0 ? qsTr("Select") : currentText
        }
    }
    SettingItem {
        objectName: "subregionRow"
        name: qsTr("Country region")
        visible: root._countryValid && root.countries.length > 0 && root.subregions.length > 0
        acceptMouseEvents: false
        AutoWidthComboBox {
            id: subregionBox
            objectName: "subregionBox"
            model: root.subregions
            textRole: "name"
            displayText: currentIndex < 0 ? qsTr("Select") : currentText
        }
    }
    SettingItem {
        objectName: "zoneRow"
        name: qsTr("Time zone")
        description: root.selectedZone ? "(" + root.selectedZone.labelGMT + ")" : ""
        visible: root._regionValid && !root.isUtcSelected
        acceptMouseEvents: false
        AutoWidthComboBox {
            id: zoneBox
            objectName: "zoneBox"
            model: root.timeZoneLocations
            textRole: "text"
            measureRole: "name"
            displayText: root.selectedZone ? root.selectedZone.name : ""
        }
    }
    SettingItemTimePicker {
        objectName: "offsetRow"
        name: qsTr("Offset")
        item: ZUdiItem {
            value: root.utcOffset
        }
        visible: root.isUtcSelected && root._regionValid
        isTz: true
        mintime: -1440
        maxtime: 1440
        labelText: root.utcOffset
        itemHour: parseInt(root.utcOffset.substring(0, 3), 10)
        itemMinute: parseInt(root.utcOffset.substring(4, 6), 10)
        function setValueConversion(hours, minutes) {
            root.utcOffset = root.offsetText(hours, minutes)
            return root.utcOffset
        }
    }
    EVCSSetupConfirmRow {
        objectName: "locationConfirm"
        name: qsTr("Confirm")
        buttonText: qsTr("SAVE")
        buttonEnabled: root.selectedRegion !== "" && root.selectedCountry !== null && root.selectedLocation !== ""
                       && (root.subregions.length === 0 || root.selectedSubregion !== null)
        writtenItems: root._others ? [root._others.timeZoneRegion, root._others.countryCode] : []
        onConfirmed: root.saveLocation()
    }
}
