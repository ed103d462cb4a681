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

// The product's name for titles: a family's list rows show the model under
// the family, so a model such as "500" names the product only with its
// family before it; a model that already begins with the family stands alone.
function productName(product) {
    var model = product && product.model ? String(product.model) : ""
    var family = product && product.family ? String(product.family) : ""
    if (family === "" || model.indexOf(family) === 0)
        return model
    return model === "" ? family : family + " " + model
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
