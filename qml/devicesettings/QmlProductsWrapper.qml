import QtQml
import qml

// The back end's door to the product catalogue: start-up creates one of these
// without a window and calls getProductDetails by name (from other threads
// through a blocking call into this one).
QtObject {
    id: root

    property bool helpersSet: false

    // The catalogue is shared by the engine: once set here, every importer
    // sees the same two back-end objects, also before the main window exists.
    function setHelpers() {
        if (helpersSet)
            return
        Products.ProductsHelper = ProductsHelper
        Products.ProfileManager = ProfileManager
        helpersSet = true
    }

    function getProductDetails(pid) {
        setHelpers()
        return Products.getDeviceDetails(pid)
    }

    Component.onCompleted: setHelpers()
}
