import QtQuick

// The menu pages that go on with their work once left (`keepWhenLeft`), by
// file name. Such a page is made here rather than by the stack, which would
// destroy it when it is left: popped, it comes back to this holder, and its
// menu entry opens the same page again, with what it did meanwhile.
Item {
    id: root

    // The window's stack, and the window, whose pageComponent() makes a
    // page's component from a file name (null for a page this build lacks).
    property var stack: null
    property var window: null

    property var _pages: ({})

    visible: false

    function nameOf(fileName) {
        return String(fileName).replace(/^.*\//, "").replace(/\.qml$/, "")
    }

    function page(fileName) {
        const kept = _pages[nameOf(fileName)]
        return kept === undefined ? null : kept
    }

    // Every page kept now.
    function pages() {
        const all = []
        for (const name in _pages)
            all.push(_pages[name])
        return all
    }

    // Opens the page of `fileName`: the one kept from before, or a new one
    // held here. Returns the page; null when the page on top holds the
    // stack; undefined when the page cannot be held here (it does not tell
    // when it is left, or this build lacks it), for the caller to push as
    // any other.
    function open(fileName) {
        const kept = page(fileName)
        if (kept)
            return stack.safePush(kept)
        const component = window.pageComponent(fileName)
        const made = component ? component.createObject(root) : null
        if (!made || typeof made.leftStack !== "function") {
            if (made)
                made.destroy()
            return undefined
        }
        if (!stack.safePush(made)) {
            made.destroy()
            return null
        }
        const name = nameOf(fileName)
        made.leftStack.connect(function () {
            if (made.keepWhenLeft === true) {
                _pages[name] = made
                _pagesChanged()
                return
            }
            if (_pages[name] === made) {
                delete _pages[name]
                _pagesChanged()
            }
            made.destroy()
        })
        return made
    }
}
