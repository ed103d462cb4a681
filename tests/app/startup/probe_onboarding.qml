// Loaded by the real program through TAMSELO_QML_PROBE: reports the onboarding
// set on show and presses Escape as a user would (the first press may go to
// the open left panel, the next ones close the sets), five times,
// then reports the stored flags and ends the program. run_onboarding.sh reads
// the report.
import QtQml
import QtQuick

Timer {
    property int presses: 0
    interval: 700
    repeat: true
    running: true
    onTriggered: {
        const popup = probeWindow.onboardingPopupItem
        const set = probeWindow.onboardingLoaderItem.item
        if (presses < 5) {
            console.warn("PROBE onboarding:", popup.visible && set ? set.setting : "none")
            if (popup.visible)
                keyEmitter.simulateKey(Qt.Key_Escape)
            ++presses
            return
        }
        const flags = probeWindow.drawerPanelItem.onboardingSettings
        console.warn("PROBE seen:", "general", flags.onboardingGeneralSeen, "devices",
                     flags.onboardingDevicesSeen)
        Qt.exit(0)
    }
}
