import QtQuick
import QtQuick.Controls

// A tab of a device page's bar. The shown tabs of a bar share its width
// equally, whatever their words, and a hidden one takes no room: left to
// their own words, a short title gave a narrow tab beside wide ones. Where
// an equal share would cut a title, each tab gets its title's width and the
// room left is shared out; titles wider than the bar altogether make it
// scroll.
TabButton {
    id: root

    readonly property TabBar _bar: TabBar.tabBar
    // Read again whenever a tab comes, goes, shows, hides or is retitled.
    readonly property real _width: {
        if (!_bar)
            return implicitWidth
        let shown = 0
        let widest = 0
        let titles = 0
        for (let i = 0; i < _bar.count; ++i) {
            const tab = _bar.itemAt(i)
            if (!tab || !tab.visible)
                continue
            const title = tab.implicitContentWidth + tab.leftPadding + tab.rightPadding
            ++shown
            widest = Math.max(widest, title)
            titles += title
        }
        shown = Math.max(1, shown)
        const room = _bar.availableWidth - (shown - 1) * _bar.spacing
        if (widest <= room / shown)
            return room / shown
        return implicitContentWidth + leftPadding + rightPadding + Math.max(0, room - titles) / shown
    }

    width: visible ? _width : 0
}
