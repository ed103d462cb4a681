import QtQml

QtObject {
    property string name
    property string icon
    property string text
    property bool show
    property int summary
}
