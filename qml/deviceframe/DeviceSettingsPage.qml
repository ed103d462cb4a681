import QtQuick
import QtQuick.Controls
import qml

// A device's settings page, or one of the pages it opens: the stack it
// closes, pops and pushes on, and that its rows and actions find by name,
// is the stack it stands in. The device page builds its settings page in a
// loader before the first push, and a page held for a row waits outside any
// stack: `stackView` is null then, never the item that holds the page.
SettingsPage {
    readonly property var stackView: StackView.view
}
