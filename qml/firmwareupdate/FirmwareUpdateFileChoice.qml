import QtQuick
import QtQuick.Dialogs
import qml

// Another firmware file for the update: from the file system on the
// desktop, from the list of firmware files elsewhere.
VButton {
    id: choice

    // The name filter of the device's update files.
    property string fileExtension: "*"
    property string bindPrefix: ""
    property int productId: 0
    property var stackView: null
    readonly property alias dialog: fileDialog

    signal fileChosen(string file)

    objectName: "chooseFileButton"
    text: qsTr("Choose another firmware file")
    onClicked: {
        if (VStyle.isDesktop) {
            fileDialog.open()
            return
        }
        var url = ProductsHelper.pageUrl("PageListFirmwareFiles.qml")
        if (!stackView || url === "")
            return
        var page = stackView.safePush([url, { "bindPrefix": bindPrefix, "productIdFilter": productId }])
        if (page)
            page.fileSelected.connect(function (file, pid) { choice.fileChosen(file) })
    }

    FileChooser {
        id: fileDialog
        kind: "firmware"
        title: qsTr("Please select the update file")
        nameFilters: [choice.fileExtension]
        onChosen: (fileUrl, path) => choice.fileChosen(String(fileUrl))
    }
}
