import QtQml

// One row of an operating-state table.
QtObject {
    property int value: 0
    property string name: ""
    property string text: ""
}
