.pragma library
.import "../js/Products.js" as Products

// What opening a device or installation pushes: the page that the product
// catalogue names, found by its file name in whichever folder of the module
// holds it, or, while the program has no such page yet, a page that says so.
// Also the catalogue's record for the list's rows, which must load before the
// window has handed the catalogue its back-end objects.

function _helper() {
    return Products.ProductsHelper
}

// The catalogue's record; before the catalogue is set up (a row made on its
// own), the record of a product nobody knows.
function details(pid) {
    if (_helper())
        return Products.getDeviceDetails(pid)
    return {
        "pid": pid,
        "family": "",
        "model": "",
        "icon": "/theme/ic_kxdirect.svg",
        "page": "",
        "qpnPage": "",
        "qpnWebviewOnly": false,
        "show": true,
        "hideWithChildDevices": false,
        "hasPukCode": false,
        "broadcastDataComponent": ""
    }
}

function pageUrl(page) {
    if (page === undefined || page === null || page === "")
        return ""
    var helper = _helper()
    var url = helper && typeof helper.pageUrl === "function" ? helper.pageUrl(String(page)) : ""
    return url !== "" ? url : Qt.resolvedUrl("PageNotAvailable.qml")
}

// Components the rows create on first use and that later parts of the program
// provide; null while the type is not built in.
function optionalComponent(fileName) {
    var helper = _helper()
    var url = helper && typeof helper.pageUrl === "function" ? helper.pageUrl(fileName) : ""
    if (url === "")
        return null
    var component = Qt.createComponent(url)
    return component.status === 1 /* Component.Ready */ ? component : null
}
