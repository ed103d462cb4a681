import QtQuick
import QtQuick.Layouts
import qml

// The section whose values stand in a grid: left to right, a new row after
// every `columns` children. A hidden child takes no cell.
LiveDataSection {
    id: root

    default property alias gridContent: grid.data
    property alias columns: grid.columns

    _contentMargins: 8
    _titleOpacity: 0.7
    _briefOpacity: 0.7
    _briefColor: VStyle.titleTextColor
    content: GridLayout {
        id: grid
        objectName: "contentGrid"
        columnSpacing: 0
        Layout.fillWidth: true
    }
}
