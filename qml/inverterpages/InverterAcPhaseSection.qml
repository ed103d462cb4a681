import QtQuick
import QtQuick.Layouts
import qml

// One AC phase of an inverter/charger's status column: power, voltage,
// current and frequency of an input or output phase, in two columns.
LiveDataSectionGrid {
    id: root

    // Typed: a value of an untyped property does not pass to a row's item
    // in the compiled program.
    property ZUdiItem power: null
    property ZUdiItem voltage: null
    property ZUdiItem current: null
    property ZUdiItem frequency: null
    // Folded pages show the three readings beside the title.
    property bool foldable: false

    Layout.fillWidth: true
    columns: 2
    sectionBriefText: foldable ? [power ? power.text : "--", voltage ? voltage.text : "--",
                                  current ? current.text : "--"].join(" | ") : ""
    showDetails: !foldable

    IconValueGridItem {
        description: qsTr("Power")
        source: "qrc:/theme/ic_ac_power.svg"
        item: root.power
    }
    IconValueGridItem {
        description: qsTr("Voltage")
        source: "qrc:/theme/ic_ac_voltage.svg"
        item: root.voltage
    }
    IconValueGridItem {
        description: qsTr("Current")
        source: "qrc:/theme/ic_ac_power.svg"
        item: root.current
    }
    IconValueGridItem {
        description: qsTr("Frequency")
        source: "qrc:/theme/ic_frequency.svg"
        item: root.frequency
    }
}
