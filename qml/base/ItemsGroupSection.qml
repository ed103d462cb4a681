import QtQuick

// A run of row groups that one part of a page holds, stacked as the page
// stacks its own. The empty first child keeps the groups from reading as the
// top of the page: only the page's first group takes the room above its
// header.
Column {
    width: parent ? parent.width : 0

    Item {
        width: 0
        height: 0
    }
}
