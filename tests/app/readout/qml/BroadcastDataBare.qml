import QtQml

// A component without change signal, alarm function or value list, which
// every real set inherits from its base.
QtObject {
    property string bindPrefix
    property var values: 5
}
