import QtQuick
import QtQuick.Controls

// Makes the item it fills a link: a click opens it, and so do Return and
// Space once Tab has come to it. It draws nothing of its own: the pointer's
// hand says it is a link, and the window's focus mark where the keys are.
AbstractButton {
    // A little beyond the item: the focus mark's ring goes round it,
    // not across a line of text.
    anchors.fill: parent
    anchors.margins: -4
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
