import QtQuick
import QtQuick.Controls
import qml

// A progress bar for work of unknown length: its sweep runs only while the
// bar can be seen. The sweep asks for the next frame after every frame it
// draws, so a bar on a slide the wizard has not reached, in a closed side
// panel or faded out redrew the whole window without end.
ProgressBar {
    id: root

    // The work is going on; the bar sweeps while it is in sight.
    property bool sweeping: true

    indeterminate: sweeping && sight.seen

    InSight {
        id: sight
        item: root
    }
}
