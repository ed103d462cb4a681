#include "kxbusupdater/Jd3Update.h"

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/Jd3UpdateMachine.h"
#include "kxbusupdater/VffFile.h"

#include <QtCore/QByteArray>

#include <cstring>

namespace jd3 {

Machine m;

void enter(int state, uint16_t ticks)
{
    m.updateState = state;
    m.updateTimeout = ticks;
}

void jd3BlSendCommand(const uint8_t* command, int length)
{
    m.rx.arm();
    uint8_t tx[BlMaxFrame];
    jd2TxBuf(tx, blFrame(command, length, tx));
}

void sendSingle(uint8_t command)
{
    jd3BlSendCommand(&command, 1);
}

bool replyValid()
{
    return m.rx.valid();
}

bool replyIs(char letter)
{
    return m.rx.replyIs(letter);
}

void fail(const char* message)
{
    if (message)
        logE(Module, "%s", message);
    updateResult(1);
}

int intParameter(int part, const char* name, int fallback)
{
    int value = fallback;
    m.file->intParameter(part, name, value);
    return value;
}

// Command 0: the key code, the response type and the part's nonce.
bool setupKeysAndResponseType(int part)
{
    logI(Module, "Setup key and response type");
    QByteArray nonce;
    if (m.file->parameter(part, "Nonce", 120, &nonce) < 0) {
        logE(Module, "no Nonce found in VFF file");
        updateResult(1);
        return false;
    }
    uint8_t command[8 + 60] = {};
    for (int i = 0; i < 4; ++i)
        command[3 + i] = uint8_t(m.ids.keyCode >> (8 * i));
    command[7] = intParameter(m.mainPart, "UsedKey", 0) != 0 ? 17 : 1;
    int length = 8;
    if (!nonce.isEmpty() && nonce.size() % 2 == 0) {
        const QByteArray bytes = QByteArray::fromHex(nonce);
        for (int i = 0; i < bytes.size() && length < int(sizeof command); ++i)
            command[length++] = uint8_t(bytes[i]);
    }
    jd3BlSendCommand(command, length);
    return true;
}

void sendLine(uint8_t command, QByteArrayView line, uint16_t ticks, int state)
{
    uint8_t bytes[128];
    bytes[0] = command;
    // Refused at load when longer; cut here all the same.
    const int n = int(line.size()) > 126 ? 126 : int(line.size());
    std::memcpy(bytes + 1, line.data(), size_t(n));
    jd3BlSendCommand(bytes, n + 1);
    enter(state, ticks);
}

QByteArrayView codeLine(int part, int index)
{
    const QList<QByteArrayView> lines = m.file->codeLines(part);
    return index < lines.size() ? lines.at(index) : QByteArrayView();
}

void handleVersion()
{
    logI(Module, "Got version");
    if (m.rx.rxBuffer[0] != 'V') {
        updateResult(1);
        logE(Module, "No version frame received");
        return;
    }
    m.functionVersion = m.rx.rxBuffer[2];
    m.revision = m.rx.rxBuffer[3] & 0x0F;
    m.type = uint16_t((unsigned(m.rx.rxBuffer[4]) * 256 + m.rx.rxBuffer[3]) / 16);
    logI(Module, "Current bootblock function version = %d", m.functionVersion);
    logI(Module, "Current bootblock revision = %d", m.revision);
    int minimum = -1;
    if (m.file->intParameter(m.mainPart, "MinBFV", minimum) && m.functionVersion < minimum) {
        logE(Module, "Bootblock function version (%d) too old, expected version = (%d)",
             m.functionVersion, minimum);
        updateResult(2);
        return;
    }
    const int minRevision = intParameter(m.mainPart, "MinBRev", -1);
    if (m.revision < minRevision) {
        if (m.rebooterPart < 0) {
            logE(Module, "Bootblock revision (%d) too old, expected revision = (%d)", m.revision,
                 minRevision);
            updateResult(2);
            return;
        }
        logI(Module, "Bootblock revision (%d) too old, expected revision = (%d). Schedule update",
             m.revision, minRevision);
        m.programRebooter = true;
    }
    if (m.type != 16) {
        logE(Module, "Incompatible bootblock. Bootblock type = 0x%x", m.type);
        updateResult(2);
        return;
    }
    logI(Module, "got version, change baudrate to 115200");
    m.retransmitCount = 0;
    sendSingle(9);
    enter(10, 10);
}

int jd3GetIDsFromBootloaderHandler(int event, uint8_t* f)
{
    auto* ids = static_cast<Ids*>(jd2.txQueue ? jd2.txQueue->result : nullptr);
    if (!ids)
        return 0;
    if (event == Jd2FrameReceived && f[0] > 10 && f[1] == 0xFF && f[2] == 'B' && f[3] == 0x02) {
        logI("jd3", "---- Got IDs from bootloader ---- ");
        ids->keyCode =
            uint32_t(f[4]) | uint32_t(f[5]) << 8 | uint32_t(f[6]) << 16 | uint32_t(f[7]) << 24;
        ids->value1 = uint16_t(f[8] | f[9] << 8);
        ids->value2 = uint16_t(f[10] | f[11] << 8);
        ids->idsTimedOut = false;
        return 0;
    }
    if (event == Jd2ReplyTimeout && --ids->idsCountdown == 0) {
        logI("jd3", "---- Get IDs timed out, no firmware? ----");
        ids->idsTimedOut = true;
        return 0;
    }
    return 1;
}

void getIDsDone()
{
    logI("jd3", "getIDsDone");
    // Acted on at the next tick, like a bootloader reply.
    m.rx.dataReady = true;
}

// The interface firmware's bootloader commands: FF 'B' and the command.
Jd2TxFrame* bootloaderRequest(uint8_t command)
{
    Jd2TxFrame* f = jd2FhTakeFrame();
    if (!f)
        return nullptr;
    f->data[0] = 3;
    f->data[1] = 0xFF;
    f->data[2] = 'B';
    f->data[3] = command;
    f->addChecksum = 1;
    f->attempts = 5;
    return f;
}

void queueGetIds()
{
    Jd2TxFrame* f = bootloaderRequest(0x02);
    if (!f)
        return;
    f->handler = jd3GetIDsFromBootloaderHandler;
    f->done = getIDsDone;
    m.ids.idsCountdown = 3;
    m.ids.idsTimedOut = false;
    f->result = &m.ids;
    logI("jd3", "---- Get IDs from bootloader ----");
    jd2FhQueueFrame(f);
}

void sendAccess()
{
    jd2TxBuf(jd3BootloaderAccess, Jd3AccessSize);
    enter(3, 2);
}

void enterAccessState()
{
    kxPortSetBaud(2400);
    m.updateFromApp = false;
    logI(Module, "sending bootloader access string");
    m.rx.arm();
    m.retransmitCount = 0;
    jd2port.rxCallback = kxbusDeviceRxByteUpdateStub;
    sendAccess();
}

void startMainCode()
{
    logI(Module, "EEPROM programming done, send program code");
    m.updateSubstateIndex = intParameter(m.mainPart, "CL", 0);
    m.nextLine = 0;
    sendLine(1, codeLine(m.mainPart, m.nextLine++), 32, 16);
}

void onReply()
{
    switch (m.updateState) {
    case 3:
        if (replyIs('V')) {
            logI(Module, "Access successful");
            handleVersion();
        } else if (replyValid()) {
            updateResult(1);
            logE(Module, "No version frame received");
        } else {
            fail("RX data checksum error");
        }
        break;
    case 4:
        if (m.ids.idsTimedOut) {
            logE(Module, "Start update from application failed");
            updateResult(7);
            break;
        }
        jd3StartReprogram();
        jd2port.rxCallback = kxbusDeviceRxByteUpdateStub;
        enter(5, 6);
        break;
    case 5:
        if (setupKeysAndResponseType(m.mainPart))
            enter(7, 16);
        break;
    case 7:
        logI(Module, "Setup key and response type done");
        if (m.updateFromApp) {
            logI(Module, "Get version");
            sendSingle(5);
            enter(6, 4);
        } else {
            logI(Module, "Get eeprom values");
            m.updateSubstateIndex = 0;
            readEepromBlock();
        }
        break;
    case 6:
        if (replyValid())
            handleVersion();
        else
            fail("RX data checksum error");
        break;
    case 9:
        // Key codes with a broken check byte would be written into the
        // interface's EEPROM lines: taken only from a valid reply.
        if (replyIs('I') && m.rx.rxBufPos >= 10) {
            logI(Module, "got key codes");
            m.ids.keyCode = uint32_t(m.rx.rxBuffer[1]) | uint32_t(m.rx.rxBuffer[2]) << 8 |
                            uint32_t(m.rx.rxBuffer[3]) << 16 | uint32_t(m.rx.rxBuffer[4]) << 24;
            m.ids.value1 = uint16_t(m.rx.rxBuffer[5] | m.rx.rxBuffer[6] << 8);
            m.ids.value2 = uint16_t(m.rx.rxBuffer[7] | m.rx.rxBuffer[8] << 8);
            if (setupKeysAndResponseType(m.mainPart))
                enter(7, 16);
        } else {
            updateResult(1);
            logE(Module, "No Key codes received");
        }
        break;
    case 12:
        if (!replyIs('O') || m.rx.rxBufPos < 66) {
            fail("Get EEPROM values response error");
            break;
        }
        std::memcpy(m.deviceEepromData + 64 * m.updateSubstateIndex, m.rx.rxBuffer + 1, 64);
        if (++m.updateSubstateIndex < 4) {
            readEepromBlock();
            break;
        }
        logI(Module, "got eepromValues map, get calibration map");
        m.updateSubstateIndex = 0;
        sendSingle(4);
        enter(13, 4);
        break;
    case 13:
        if (replyIs('C'))
            calibrationStep();
        else
            fail("Get calibration map response error");
        break;
    case 14:
        if (!replyIs('N')) {
            fail("EEPROM write response error");
            break;
        }
        if (++m.updateSubstateIndex <= 3) {
            sendEepromLine(m.updateSubstateIndex);
            break;
        }
        if (m.programRebooter) {
            logI(Module, "EEPROM programming done, setup rebooter");
            if (setupKeysAndResponseType(m.rebooterPart))
                enter(8, 16);
        } else {
            startMainCode();
        }
        break;
    case 8:
        logI(Module, "Setup rebooter done, send rebooter code");
        m.updateSubstateIndex = intParameter(m.rebooterPart, "CL", 0);
        m.nextLine = 0;
        sendLine(1, codeLine(m.rebooterPart, m.nextLine++), 32, 15);
        break;
    case 15:
    case 16: {
        const bool rebooter = m.updateState == 15;
        if (!replyIs('N')) {
            fail(rebooter ? "Rebooter write response error" : "Code write response error");
            break;
        }
        if (--m.updateSubstateIndex > 0) {
            sendLine(1, codeLine(rebooter ? m.rebooterPart : m.mainPart, m.nextLine++), 32,
                     m.updateState);
            break;
        }
        logI(Module, rebooter ? "Rebooter programming done, start Rebooter application"
                              : "Code programming done, start JD3 application");
        sendSingle(7);
        enter(17, rebooter ? 300 : 16);
        break;
    }
    case 17:
        if (m.programRebooter && replyIs('N')) {
            logI(Module, "New bootloader started");
            enter(18, 5);
        } else if (replyValid()) {
            fail("Program start failed");
        } else {
            fail("Run program response error");
        }
        break;
    default:
        break;
    }
}

void onTimeout()
{
    switch (m.updateState) {
    case 2:
        logI(Module, "Release JD3 reset");
        m.rx.rxBufPos = 0;
        m.rx.bytesExpected = 0;
        enterAccessState();
        break;
    case 3:
        if (++m.retransmitCount > 100) {
            updateResult(7);
            break;
        }
        jd2TxBuf(jd3BootloaderAccess, Jd3AccessSize);
        enter(3, 2);
        break;
    case 4:
        fail(nullptr);
        break;
    case 5:
        if (setupKeysAndResponseType(m.mainPart))
            enter(7, 16);
        break;
    case 7:
    case 8:
        fail("Setup key and response type timed out");
        break;
    case 6:
        fail(nullptr);
        break;
    case 10: {
        logI(Module, "Send autobaud string");
        kxPortSetBaud(115200);
        static const uint8_t autoBaud[] = {'U', 'U', 'U', 'U', 'U', 'U', 'U', 'U'};
        jd2TxBuf(autoBaud, sizeof autoBaud);
        enter(11, 4);
        break;
    }
    case 11:
        logI(Module, "Change baudrate done");
        if (m.updateFromApp) {
            logI(Module, "Get eeprom values");
            m.updateSubstateIndex = 0;
            readEepromBlock();
        } else {
            logI(Module, "Get keys");
            sendSingle(3);
            enter(9, 4);
        }
        break;
    case 9:
        fail("Get key code timed out");
        break;
    case 12:
        fail("Get EEPROM values timed out");
        break;
    case 13:
        fail("Get calibration map timed out");
        break;
    case 14:
        fail("EEPROM programming timed out");
        break;
    case 15:
        fail("Rebooter programming timed out");
        break;
    case 16:
        fail("Code programming timed out");
        break;
    case 17:
        logI(Module, "Program start done");
        updateResult(0);
        break;
    case 18:
        logI(Module, "Rebooter programming wait after next cmd done");
        m.updateFromApp = false;
        m.programRebooter = false;
        sendSingle(5);
        enter(6, 5);
        break;
    default:
        break;
    }
}

void updateResult(int code)
{
    m.updateTimeout = 0;
    m.rx.bytesExpected = 0;
    m.lastCode = code;
    logI(Module, code == 0 ? "ok" : "error");
    if (code == 7 && ++m.updateRetryCount <= 2) {
        logI(Module, "Update from application failed, retry from bootloader");
        m.updateState = 1;
        jd3FirmwareUpdateState(m.updateRetryCount == 1 ? Jd3StartWithAccess : Jd3StartAfterReset);
        return;
    }
    m.updateState = 0;
    kxPortSetBaud(2400);
    jd2port.rxCallback = jd2RxByteStub;
    pKxbusDeviceRxUpdateRxByte = nullptr;
    if (void (*callback)(int) = m.resultCallback) {
        m.resultCallback = nullptr;
        callback(code == 0 ? 0 : 1);
    }
}

} // namespace jd3

void jd3StartReprogram()
{
    Jd2TxFrame* f = jd3::bootloaderRequest(0x01);
    if (!f)
        return;
    logI("jd3", "---- Send start reprogram to bootloader ----");
    jd2FhQueueFrame(f);
}

void jd3UpdateStart(const Jd3UpdateSetup& setup, unsigned event)
{
    std::memset(&jd3::m, 0, sizeof jd3::m);
    jd3::m.resultCallback = setup.resultCallback;
    jd3::m.file = setup.file;
    jd3::m.mainPart = setup.mainPart;
    jd3::m.rebooterPart = setup.rebooterPart;
    jd3::m.updateState = 1;
    pKxbusDeviceRxUpdateRxByte = jd3RxUpdateRxByte;
    jd3FirmwareUpdateState(event);
}

void jd3FirmwareUpdateState(unsigned event)
{
    if (event <= Jd3StartFromApplication) {
        if (jd3::m.updateState > 1)
            return;
        if (event == Jd3StartAfterReset) {
            logI(jd3::Module, "Please reset JD3");
            jd3::enter(2, 4);
        } else if (event == Jd3StartWithAccess) {
            jd3::enterAccessState();
        } else {
            jd3::m.updateFromApp = true;
            logI(jd3::Module, "Get IDs from bootloader");
            jd3::m.rx.rxBufPos = 0;
            jd3::m.rx.bytesExpected = 0;
            jd3::enter(4, 500);
            jd3::queueGetIds();
        }
        return;
    }
    if (jd3::m.updateState <= 1)
        return;
    if (event == Jd3Timeout)
        jd3::onTimeout();
    else if (event == Jd3Reply)
        jd3::onReply();
}

void jd3FirmwareTick()
{
    if (jd3::m.updateTimeout != 0 && --jd3::m.updateTimeout == 0)
        jd3FirmwareUpdateState(Jd3Timeout);
    if (jd3::m.rx.dataReady) {
        jd3::m.rx.dataReady = false;
        jd3FirmwareUpdateState(Jd3Reply);
    }
}

bool jd3UpdateBusy()
{
    return jd3::m.updateState != 0;
}

int jd3LastCode()
{
    return jd3::m.lastCode;
}

int jd3State()
{
    return jd3::m.updateState;
}

void jd3RxUpdateRxByte(uint8_t byte)
{
    jd3::m.rx.feed(byte, jd3::Module);
}
