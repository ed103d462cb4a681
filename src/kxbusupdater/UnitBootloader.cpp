// The bootloader command layer of the unit update: the line's modes (break,
// frames or bootloader bytes, autobaud), framed commands with the
// echo of the host's own bytes skipped, the reply receiver, and the setup,
// EEPROM-line and code-line commands built from the loaded file.
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "kxbusupdater/UnitUpdateMachine.h"
#include "kxbusupdater/VffFile.h"

#include <QtCore/QByteArray>

#include <cstring>

void unitPortBreak(bool on)
{
    if (on && jd2port.setBreak)
        jd2port.setBreak(&jd2port);
    else if (!on && jd2port.breakClear)
        jd2port.breakClear(&jd2port);
}

void unitFrameMode()
{
    jd2port.rxCallback = jd2RxByteStub;
}

void unitBootloaderMode()
{
    pKxbusDeviceRxUpdateRxByte = p18knRxUpdateRxByte;
    jd2port.rxCallback = kxbusDeviceRxByteUpdateStub;
}

void unitAutobaud(bool skipEcho)
{
    static const uint8_t string[10] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    if (skipEcho)
        jd2TxBufIgnoreEcho(string, sizeof string);
    else
        jd2TxBuf(string, sizeof string);
}

void unitWriteRaw(uint8_t byte)
{
    jd2TxBufIgnoreEcho(&byte, 1);
}

int partInt(int part, const char* name, int fallback)
{
    int value = fallback;
    if (um.file)
        um.file->intParameter(part, name, value);
    return value;
}

void p18knBlSendCommand(uint8_t* buffer, int n)
{
    um.rx.arm();
    uint8_t tx[BlMaxFrame];
    const int length = blFrame(buffer, n, tx);
    // The interface passes the host's bytes on and they come back first.
    jd2TxBufIgnoreEcho(tx, length);
}

void p18knBlSendJd3BlCommandNoEcho(std::initializer_list<uint8_t> bytes)
{
    um.rx.arm();
    uint8_t tx[BlMaxFrame];
    const int length = blFrame(bytes.begin(), int(bytes.size()), tx);
    jd2EchoCount = 0;
    jd2EchoIndex = 0;
    jd2TxBuf(tx, length);
}

void blCommand(std::initializer_list<uint8_t> bytes)
{
    uint8_t buffer[8];
    std::memcpy(buffer, bytes.begin(), bytes.size());
    p18knBlSendCommand(buffer, int(bytes.size()));
}

void p18knRxUpdateRxByte(uint8_t byte)
{
    if (um.updateState == 2 && um.hostBreakRxCount < 0xFFFF)
        ++um.hostBreakRxCount;
    if (jd2EchoCount != 0) {
        if (jd2EchoIndex < jd2EchoCount) {
            ++jd2EchoIndex;
            return;
        }
        jd2EchoCount = 0;
    }
    um.rx.feed(byte, UnitModule);
}

bool setupKeysAndResponseType(uint32_t tid, uint16_t value, int partIndex, bool single)
{
    logI(UnitModule, "Setup keys and response type for device 0x%x", tid);
    uint8_t selector = 0x41;
    if (partInt(partIndex, "UsedKey", 0) != 0)
        selector += 0x10;
    if (!single)
        selector += 0x08;
    uint8_t command[BlMaxPayload + 1] = {0x00,
                                         uint8_t(value),
                                         uint8_t(value >> 8),
                                         uint8_t(tid),
                                         uint8_t(tid >> 8),
                                         uint8_t(tid >> 16),
                                         uint8_t(tid >> 24),
                                         selector};
    QByteArray nonce;
    if (!um.file || um.file->parameter(partIndex, "Nonce", 120, &nonce) <= 0) {
        logE(UnitModule, "no Nonce found in VFF file");
        updateResult(3);
        return false;
    }
    int n = 8;
    if (nonce.size() % 2 == 0) {
        const QByteArray bytes = QByteArray::fromHex(nonce);
        for (int i = 0; i < bytes.size() && n < BlMaxPayload; ++i)
            command[n++] = uint8_t(bytes[i]);
    }
    p18knBlSendCommand(command, n);
    um.updateTimeout = 16;
    return true;
}

void sendEepromLine()
{
    uint8_t command[1 + UnitEepromImage::LineSize];
    command[0] = 0x02;
    uint8_t* line = command + 1;
    std::memcpy(line, um.eeprom.lines[um.nextEepromLine++], UnitEepromImage::LineSize);
    const uint16_t lineHid = uint16_t(line[0] | line[1] << 8);
    const uint16_t targetHid = uint16_t(um.idsFromTarget[6] | um.idsFromTarget[7] << 8);
    const bool anyTarget = line[2] == 0 && line[3] == 0 && line[4] == 0 && line[5] == 0;
    std::memset(line + 2, 0, 4);
    if (um.activeCPI == um.mainCPI && um.eepromLineCounter <= 3 && anyTarget &&
        (lineHid == 0 || lineHid == targetHid)) {
        logI(UnitModule, "EEPROM forced write");
        if (um.bootBlock.reprogramVersion > 117) {
            line[72] |= 0x01;
        } else {
            const uint32_t tid = um.tids[um.tidIndex];
            for (int i = 0; i < 4; ++i)
                line[2 + i] = uint8_t(tid >> (8 * i));
        }
    }
    p18knBlSendCommand(command, sizeof command);
    ++um.eepromLineCounter;
    reportLineSent();
    um.updateTimeout = 16;
}

namespace {

void sendCodeLine(QByteArrayView line)
{
    uint8_t command[1 + VffFile::MaxCodeLineSize];
    command[0] = 0x01;
    // The reader refused longer lines; cut all the same.
    const int n =
        line.size() > VffFile::MaxCodeLineSize ? VffFile::MaxCodeLineSize : int(line.size());
    std::memcpy(command + 1, line.data(), size_t(n));
    p18knBlSendCommand(command, n + 1);
    reportLineSent();
}

} // namespace

void startSendCode(int partIndex)
{
    um.activeCPI = partIndex;
    um.updateSubstateIndex = partInt(partIndex, "CL", 0);
    um.nextCodeLine = 0;
    um.updateState = 38;
    sendNextCodeLine();
    um.updateTimeout = 64;
}

void sendNextCodeLine()
{
    const QList<QByteArrayView> lines = um.file->codeLines(um.activeCPI);
    const int index = um.nextCodeLine++;
    sendCodeLine(index < lines.size() ? lines.at(index) : QByteArrayView());
}

bool correctFirmwareLoaded()
{
    const uint32_t targetHid = um.hids[um.tidIndex] / 1000;
    const int fileVersion = um.mainCPI >= 0 ? partInt(um.mainCPI, "Version", 0) : 0;
    if (um.mainCPI >= 0 && uint32_t(fileVersion / 1000) == targetHid)
        return true;
    *um.file = VffFile();
    for (int i = 0; i < um.fileCount; ++i) {
        if (um.files[i].hid != targetHid)
            continue;
        // A file that no longer loads, or has no main part, cannot update
        // the target: refused like a missing file.
        if (um.file->read(um.files[i].path) != 0)
            return false;
        um.mainCPI = um.file->findPart("Main");
        um.rebooterCPI = um.file->findPart("Bootblock");
        um.connectionBoardCPI = -1;
        if (um.mainCPI < 0)
            return false;
        const int next = um.file->findPart("Main", um.mainCPI + 1);
        QByteArray info;
        if (next >= 0 && um.file->parameter(next, "ConnectInfo", 15, &info) > 0 &&
            VffFile::connectTypeOf(info) == VffFile::Cnb)
            um.connectionBoardCPI = next;
        um.activeCPI = um.mainCPI;
        return true;
    }
    return false;
}
