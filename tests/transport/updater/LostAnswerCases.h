#pragma once

// Answers the simulator loses around the raised rate (VuraviSimulator::
// setAnswerLost), shared by the engine's own update test and the one
// through the hub: the command, which of its requests from the start, and
// how long the device stays at a raised rate when left alone (0: until told
// otherwise); whether the update goes on in the same attempt or needs a
// second one, and how often the device is erased.

#include <QtTest/QTest>

namespace updtest {

inline void lostAnswerRows()
{
    QTest::addColumn<quint8>("command");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("revertMs");
    QTest::addColumn<bool>("sameAttempt");
    QTest::addColumn<int>("erases");

    // The device took the faster rate, the program did not hear it: the
    // command sent again at that rate finds it there.
    QTest::newRow("answer to the faster rate's command") << quint8(0x9) << 0 << 0 << true << 1;
    // The device switched back, the program did not hear it: it finds the
    // boot loader at 19200 with the whole file programmed, and restarts it.
    QTest::newRow("answer to the 19200 command") << quint8(0x9) << 1 << 6000 << true << 1;
    // The program waits 5 s for the erase; the device falls back meanwhile.
    // The erase sent again at 19200 reaches it, and the attempt goes on at
    // that rate.
    QTest::newRow("erase answer, device falls back") << quint8(0x2) << 0 << 1000 << true << 2;
}

} // namespace updtest
