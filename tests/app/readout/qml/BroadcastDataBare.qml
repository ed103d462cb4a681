import QtQml

// A component without change signal, alarm function or value list.
QtObject {
    property string bindPrefix
    property var values: 5
}
