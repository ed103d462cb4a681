.pragma library

// Device pages whose tabs come and go keep their pages and tab buttons built
// and move them between the visible containers and a hidden shelf, so a page
// that leaves keeps what it made. Pages and tabs stand in the given order;
// the page that was current stays current when it is still wanted.

function place(container, wanted, shelf) {
    for (var i = container.count - 1; i >= 0; --i) {
        var item = container.itemAt(i)
        if (wanted.indexOf(item) === -1) {
            container.takeItem(i)
            item.parent = shelf
        }
    }
    for (var k = 0; k < wanted.length; ++k) {
        var at = -1
        for (var j = 0; j < container.count; ++j) {
            if (container.itemAt(j) === wanted[k])
                at = j
        }
        if (at === -1)
            container.insertItem(k, wanted[k])
        else if (at !== k)
            container.moveItem(at, k)
    }
}

// The bar's current tab as the checked one. A bar whose first tab is added
// to it takes that tab as current without checking it, so setting the same
// index again checks nothing: the bar would open with no tab checked.
function showCurrent(tabBar, index) {
    tabBar.currentIndex = index
    var tab = tabBar.itemAt(index)
    if (tab)
        tab.checked = true
}

function arrange(swipe, pages, pageShelf, tabBar, tabs, tabShelf) {
    var current = swipe.currentItem
    place(swipe, pages, pageShelf)
    place(tabBar, tabs, tabShelf)
    var index = pages.indexOf(current)
    swipe.currentIndex = index === -1 ? 0 : index
    showCurrent(tabBar, swipe.currentIndex)
}
