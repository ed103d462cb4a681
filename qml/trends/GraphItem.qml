import QtQuick

// One value a family's graph page offers for graphing: where its live value
// comes from, how it is named and formatted, and its stored trend register.
QtObject {
    // As the device reports it: what the trends manager receives.
    property var rawValue
    // What is drawn; pages override it where they show a converted value.
    property var value: rawValue
    property string unit: ""
    // An empty label keeps the value out of the selectors.
    property string label: ""
    property bool enabled: true
    property int numDecimals: 1
    property int kxregId: -1
    property bool isPower: false
    property bool isCurrent: false
}
