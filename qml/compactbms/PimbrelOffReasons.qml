import QtQuick
import qml

// Why a compact BMS turned an output off: every one of the 15 reasons of
// its off-reason word is known to it.
ChargeDischargeOffReasons {
    r1Enabled: true
    r2Enabled: true
    r3Enabled: true
    r4Enabled: true
    r5Enabled: true
    r6Enabled: true
    r7Enabled: true
    r8Enabled: true
    r9Enabled: true
    r10Enabled: true
    r11Enabled: true
    r12Enabled: true
    r13Enabled: true
    r14Enabled: true
    r15Enabled: true
}
