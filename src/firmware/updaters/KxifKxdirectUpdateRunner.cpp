/*
 * Carries out one firmware update over a serial line that is tunnelled through a register of the
 * device's interface. run() blocks its thread in the engine, whose driver calls (openSerial,
 * closeSerial, setBaudRate, txData) cross to the GUI thread, where the matching slots turn them
 * into tunnel requests. Answers and device bytes come back through notify(), which moves
 * tunnelState, leaves an outcome in tunnelReply and feeds the endpoint under serialMutex. When the
 * interface returns after a loss, the serial number read at construction is compared with the one
 * now on the line, and a different unit ends the update.
 */
#include "firmware/updaters/KxifKxdirectUpdateRunner.h"

#include "devices/products/KxProductTable.h"
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/formats/FirmwareLog.h"
#include "firmware/updaters/PreviousFirmwareRestart.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "platform/filelimit/FirmwareFileLimit.h"
#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/Versions.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>

#include <stdexcept>
#include <utility>

using KxIf::CtrlMessage;
using KxIf::Message;
using Runner = KxifKxdirectUpdater::UpdateRunner;

namespace {

// The tunnel carries at most this many bytes to the device per request.
constexpr int TunnelPiece = 30;

// Tunnel requests and the interface's answers: event, length, bytes.
enum TunnelEvent : quint8 {
    EvOpen = 0x00,
    EvData = 0x01,
    EvClose = 0x02,
    EvError = 0x03,
    EvSetBaudRate = 0x04,
    // Values with the top bit set come from the interface. EvOpened, EvClosed and EvBaudRateSet
    // are the value of the request they answer plus 0x80; EvError also comes from the interface,
    // though it lacks that bit.
    EvOpened = 0x80,
    EvDataFromDevice = 0x81,
    EvClosed = 0x82,
    EvBaudRateSet = 0x84,
};

// The outcome a refused tunnel request leaves: -2 or lower.
qint16 refusal(qint32 result)
{
    // Results 1 to 4094 land at -4095 to -2; a result of 5, for example, gives 5 - 4096 = -4091.
    // That keeps a refusal below -1, which stands for "no answer yet" in tunnelReply.
    return qint16(quint16(result - 4096));
}

const char* stateText(Runner::TunnelState state)
{
    // The state's value is the index, so this order has to follow the declaration of TunnelState.
    // A state added or moved there needs the same change here.
    static const char* const names[] = {"Closed",  "Open",    "Suspended",
                                        "Closing", "Opening", "Reconnecting"};
    return names[int(state)];
}

} // namespace

// Members are initialised in the order in which the header declares them, so publisher and
// deviceInfo are ready when readUnitSerial() uses them for unitSerial. Declaring unitSerial ahead
// of those two would read them uninitialised.
Runner::UpdateRunner(KxIf::PublisherAbstract* publisherLink, DevicePtr parent, DevicePtr device,
                     bool fastBaud)
    : publisher(publisherLink), parentInfo(std::move(parent)), deviceInfo(std::move(device)),
      productId(deviceInfo->productId()), firmwareFile(deviceInfo->updateInfo.fileName),
      firmwareContent(std::exchange(deviceInfo->updateContent, QByteArray())),
      fastBaudRate(fastBaud), unitSerial(readUnitSerial())
{
    unitCheckTimer = new QTimer(this);
    // A single-shot timer is no longer active when its timeout arrives. checkUnit() relies on this
    // to tell the end of the waiting time from an earlier call.
    unitCheckTimer->setSingleShot(true);
    unitCheckTimer->setInterval(UnitCheckMs);
    connect(unitCheckTimer, &QTimer::timeout, this, &Runner::checkUnit);
}

Runner::~UpdateRunner() = default;

kxdirect::KxDirectDeviceType Runner::deviceType(quint16 id)
{
    // Both ends belong to the range: 0x0211 is still family 3, while 0x0212 matches no range and
    // ends as unknown.
    if (id >= 0x0200 && id <= 0x0211)
        return kxdirect::KxDirectFamily3;
    if (id == 0x0300 || (id >= 0xA040 && id <= 0xA07F))
        return kxdirect::KxDirectFamily4;
    return kxdirect::KxDirectFamilyUnknown;
}

QString Runner::where() const
{
    // Reads serialOpen and tunnelState, which belong to the GUI thread, so code on the runner
    // thread must not call this.
    return QStringLiteral("%1 %2 serialOpen %3 tunnel %4")
        .arg(parentInfo->address.interfaceId)
        .arg(parentInfo->address.deviceId)
        .arg(serialOpen)
        .arg(QLatin1String(stateText(tunnelState)));
}

// ---- runner thread --------------------------------------------------------------

void Runner::run()
{
    tcDebug(lcSerialUpdateRunner) << "Updater thread started";
    int result = 0;
    {
        kxdirect::ZcmSerial endpoint(*this);
        result = update(endpoint);
        if (otherUnit) {
            // The user's unit left the line during the update; whatever the
            // engine made of the other one, that is what the user hears.
            result = kxdirect::ExitNoResponse;
            deviceInfo->notRestored.clear();
            deviceInfo->runsPreviousFirmware = false;
        }
        // Written before done is emitted: the updater takes the result from this record when the
        // queued signal reaches its thread.
        deviceInfo->updateResult = result;
        // Must be set before the endpoint goes. While this is false, closeSerialSlot() merely
        // suspends the tunnel; once it is true, the close is really sent. A disconnect reported
        // from here on no longer causes a reconnect either.
        finished = true;
        tcDebug(lcSerialUpdateRunner) << "Update done. Emitting done";
        emit done(this);
        // No byte of the device may reach the endpoint once it is gone: when
        // its opening failed, its destructor closes nothing and so forgets
        // nothing, while the interface may still pass on what comes.
        forgetSerial();
        tcDebug(lcSerialUpdateRunner) << "Update done. Closing port";
        // The endpoint's destructor closes the port while it is still open.
    }
    tcDebug(lcSerialUpdateRunner) << "Update done. thread finished";
}

void Runner::loadFirmware(kxdirect::Firmware& firmware, kxdirect::ZcmSerial& endpoint) const
{
    QByteArray bytes = firmwareContent;
    // Content handed over with the update wins; the file named by the offer is read only when
    // there is none.
    if (bytes.isEmpty()) {
        QFile file(firmwareFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("dup file cannot be opened");
        switch (firmwarefile::readBounded(file, bytes, DupUpdateFinder::MaxFileBytes)) {
        case firmwarefile::ReadResult::Read:
            break;
        case firmwarefile::ReadResult::TooLarge:
            throw std::runtime_error("dup file larger than the firmware files' limit");
        case firmwarefile::ReadResult::ReadError:
            throw std::runtime_error("dup file cannot be read");
        }
    }
    firmware.set(bytes.toStdString());

    // The file may know rates the built-in table does not.
    const auto updater = firmware.tree.get_child_optional("zcm.updater");
    // A file without this section is valid and simply adds no rates.
    if (!updater)
        return;
    for (const auto& child : *updater) {
        if (child.first != "rate")
            continue;
        kxdirect::BaudRegs regs;
        const std::string baud = child.second.get<std::string>("<xmlattr>.baud", "0");
        // Accepts hexadecimal and decimal: "0x1C200" loses its prefix and is read in base 16 as
        // 115200, the same rate as "115200" in base 10. Text that starts with no number makes
        // stoul throw, which update() turns into ResultFileError.
        regs.baud = quint32(baud.compare(0, 2, "0x") == 0 ? std::stoul(baud.substr(2), nullptr, 16)
                                                          : std::stoul(baud, nullptr, 10));
        kxdirect::StrToDec(child.second.get<std::string>("<xmlattr>.br0", "0"), regs.br0);
        kxdirect::StrToDec(child.second.get<std::string>("<xmlattr>.mctl", "0"), regs.mctl);
        endpoint.baudTable.push_back(regs);
    }
}

int Runner::update(kxdirect::ZcmSerial& endpoint)
{
    kxdirect::Updater updater(endpoint);
    updater.productName = [](uint16_t id) {
        const char* name = kxProductGetName(id);
        return std::string(name ? name : "");
    };
    // Programming is reported only once an erase was acknowledged.
    bool erased = false;
    bool inBootLoader = false;
    updater.progress.connect(
        [this, &erased, &inBootLoader](kxdirect::UpdateState state, uint32_t value) {
            // Both flags latch: once set they stay set through the states that follow, so they
            // still tell after a failure how far the update had come.
            erased = erased || state == kxdirect::Programming;
            inBootLoader = inBootLoader || state == kxdirect::EnteringBootmode ||
                           state == kxdirect::ChangingBaudrate || state == kxdirect::ErasingDevice;
            emit updaterProgress(state, int(value));
        });
    const kxdirect::KxDirectDeviceType type = deviceType(productId);

    kxdirect::Firmware firmware;
    try {
        // The firmware is read before the endpoint is opened, so an unreadable file ends the
        // update without a tunnel having been asked for.
        loadFirmware(firmware, endpoint);
    } catch (const std::exception& e) {
        tcCritical(lcSerialUpdateRunner) << "Error reading dup file / data:" << e.what();
        return ResultFileError;
    } catch (...) {
        tcCritical(lcSerialUpdateRunner) << "Error reading dup file / data";
        return ResultFileError;
    }
    if (!endpoint.open()) {
        tcCritical(lcSerialUpdateRunner) << "Error opening serial port!";
        return ResultTunnelNotOpened;
    }
    if (fastBaudRate) {
        // The fastest rate comes first, and the first one for which registers are found is taken:
        // with no match for 115200 but one for 57600, the update uses 57600. If none matches, the
        // updater keeps the rate it was built with.
        for (const quint32 rate : {115200u, 57600u, 38400u}) {
            kxdirect::BaudRegs regs;
            if (endpoint.getBaudRegs(rate, {}, regs, type)) {
                updater.baudRate = rate;
                break;
            }
        }
    }
    try {
        kxdirect::VersionId version;
        const int result = updater.performUpdate(firmware, version, type, "n.a.");
        // A device left in its boot loader charges nothing until the user
        // tries again; with its application untouched it is better off
        // running that.
        if (updater.state == kxdirect::UpdateFailed && !erased && inBootLoader && !otherUnit)
            deviceInfo->runsPreviousFirmware = PreviousFirmwareRestart::restart(endpoint);
        // Copied into the record here, on the runner thread; the GUI thread picks the labels up
        // after done, when it builds the acknowledgement.
        QStringList labels;
        for (const std::string& label : updater.notRestored)
            labels.append(QString::fromStdString(label));
        deviceInfo->notRestored = labels;
        return result;
    } catch (...) {
        // The exception has to stop here, since nothing in run() catches it and one that leaves a
        // thread's function ends the process. The labels of settings not restored are not updated
        // on this path.
        tcCritical(lcSerialUpdateRunner) << "Error during update";
        return ResultException;
    }
}

void Runner::forgetSerial()
{
    // Waits for a notify() that is just passing bytes on. Once this returns, the GUI thread no
    // longer touches the endpoint, which may then be destroyed.
    std::lock_guard<std::mutex> lock(serialMutex);
    serial = nullptr;
}

bool Runner::openSerial(kxdirect::ZcmSerial& endpoint)
{
    {
        // The pointer is set before the tunnel is requested, so that the first bytes of the device
        // find their endpoint. The lock ends with this block: notify() takes the same mutex on the
        // GUI thread, and holding it while waiting for that thread would block both.
        std::lock_guard<std::mutex> lock(serialMutex);
        serial = &endpoint;
    }
    // A call that ends without a value, as after a shutdown, counts as a failed opening.
    return calls.call([this] { return openSerialSlot(); }).value_or(false);
}

void Runner::closeSerial()
{
    // The endpoint may be destroyed as soon as this returns, whether or not
    // the GUI thread gets to the close.
    forgetSerial();
    calls.call([this] {
        closeSerialSlot();
        return true;
    });
}

bool Runner::setBaudRate(std::uint32_t rate)
{
    return calls.call([this, rate] { return setBaudrateSlot(rate); }).value_or(false);
}

bool Runner::txData(const std::string& data)
{
    // The lambda holds its own copy of the bytes and so does not depend on how long the caller's
    // string lives.
    QByteArray bytes = QByteArray::fromStdString(data);
    return calls.call([this, bytes] { return txDataSlot(bytes); }).value_or(false);
}

// ---- GUI thread ----------------------------------------------------------------

bool Runner::sendTunnel(quint8 event, const quint8* data, quint8 length)
{
    if (!publisher)
        return false;
    // The length is a quint8, so two header bytes plus 255 have room for the longest possible
    // piece. An open request has no data and is just two bytes, 00 00.
    quint8 payload[2 + 255];
    payload[0] = event;
    payload[1] = length;
    if (length > 0)
        std::copy_n(data, length, payload + 2);
    Message m;
    m.interfaceId = parentInfo->address.interfaceId;
    m.deviceId = parentInfo->address.deviceId;
    m.registerId = KxReg::Tunnel;
    m.data = payload;
    m.length = quint16(2 + length);
    return publisher->setRequest(m);
}

bool Runner::openSerialSlot()
{
    tcDebug(lcSerialUpdateRunner).noquote() << "Opening tunnel for device" << where();
    // Set even when the opening is refused below. notify() reads it as the engine wanting the
    // line, and brings the tunnel back when the interface connects again.
    serialOpen = true;
    if (otherUnit)
        return false;
    switch (tunnelState) {
    // The tunnel may already have been reopened by notify() after a reconnect; a second open
    // request would be superfluous.
    case TunnelState::Opening:
    case TunnelState::Open:
        return true;
    case TunnelState::Reconnecting:
        // The interface lost its line and has not come back: the engine
        // reopens between its attempts, and a lost link must end the update
        // instead of running every attempt into silence.
        return false;
    case TunnelState::Suspended:
        // The engine takes a reopened line to run at the base rate; the
        // tunnel still runs at the rate the last attempt left it at.
        tunnelState = TunnelState::Open;
        return setBaudrateSlot(kxdirect::ZcmSerial::BaseBaud);
    case TunnelState::Closed:
    case TunnelState::Closing:
        break;
    }
    // The line is about to be taken anew, so the unit on it is checked before anything is sent to
    // it. An unknown serial number does not stop the opening.
    if (isOtherUnit(readUnitSerial()))
        return false;
    // Reply and state are both set before sending, because an answer delivered while the request
    // is still being made would otherwise be overwritten: EvOpened could put the state to Open,
    // and this would set it back to Opening.
    tunnelReply = -1;
    tunnelState = TunnelState::Opening;
    if (!sendTunnel(EvOpen)) {
        tcWarning(lcSerialUpdateRunner) << "Sending KX_REMOTE_DEV_EV_OPEN failed??";
        return false;
    }
    tcDebug(lcSerialUpdateRunner) << "Sending KX_REMOTE_DEV_EV_OPEN succeeded. async result ="
                                  << Qt::hex << tunnelReply;
    // 0 means answered and -1 not answered yet; both let the engine go on, which then notices by
    // itself when the device stays silent. Lower values are refusals or error codes.
    return tunnelReply >= -1;
}

void Runner::closeSerialSlot()
{
    tcDebug(lcSerialUpdateRunner).noquote() << "Closing tunnel for device" << where();
    // From here on notify() drops bytes of the device, and a returning interface no longer leads
    // to a new tunnel.
    serialOpen = false;
    if (tunnelState == TunnelState::Closed || tunnelState == TunnelState::Closing ||
        tunnelState == TunnelState::Reconnecting)
        return;
    if (!finished) {
        // The engine restarts the device: the line stays lent to it.
        tunnelState = TunnelState::Suspended;
        return;
    }
    // Set before sending, so that the EvClosed that answers is recognised as expected and not
    // logged as a warning.
    tunnelState = TunnelState::Closing;
    sendTunnel(EvClose);
}

bool Runner::setBaudrateSlot(quint32 rate)
{
    tcDebug(lcSerialUpdateRunner).noquote()
        << "Setting tunnel baudrate for device" << where() << "to" << rate;
    if (!serialOpen)
        return false;
    // Without a running tunnel the request is dropped and still reported as done. A lost line is
    // reported by the next openSerialSlot(), which fails while the state is Reconnecting.
    if (tunnelState == TunnelState::Closed || tunnelState == TunnelState::Closing ||
        tunnelState == TunnelState::Reconnecting)
        return true;
    tunnelReply = -1;
    quint8 bytes[4];
    // The rate travels as four bytes, lowest first: 115200 is 0x0001C200 and goes out as 00 C2 01
    // 00.
    UpdateChain::putLe32(bytes, rate);
    if (!sendTunnel(EvSetBaudRate, bytes, 4))
        return false;
    return tunnelReply >= -1;
}

bool Runner::txDataSlot(const QByteArray& data)
{
    tcDebug(lcSerialUpdateRunner).noquote()
        << "Sending tunnel data for device" << where() << data.toHex();
    if (!serialOpen)
        return false;
    if (tunnelState == TunnelState::Closed || tunnelState == TunnelState::Closing ||
        tunnelState == TunnelState::Reconnecting || data.isEmpty())
        return true;
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
    // Cuts the data into pieces in their order: 70 bytes go as 30, 30 and 10. If one piece is
    // refused the rest is not sent, though the pieces before it have already gone out.
    for (qsizetype at = 0; at < data.size(); at += TunnelPiece) {
        const auto length = quint8(qMin<qsizetype>(TunnelPiece, data.size() - at));
        if (!sendTunnel(EvData, bytes + at, length))
            return false;
    }
    return true;
}

void Runner::reconnectSlot()
{
    tcDebug(lcSerialUpdateRunner) << "reconnectSlot";
    const quint8 connectByte = 0x01;
    if (!UpdateChain::request(publisher, true, parentInfo->address, KxReg::Connect, &connectByte,
                              1))
        tcCritical(lcSerialUpdateRunner) << "set request for connect failed";
}

void Runner::openTunnelSlot()
{
    // Used after a reconnect, when no engine call is waiting for the outcome. The answer arrives
    // in notify(), where EvOpened moves the state from Opening to Open.
    tcDebug(lcSerialUpdateRunner) << "reopenSlot";
    if (!sendTunnel(EvOpen))
        tcCritical(lcSerialUpdateRunner) << "set request for opening tunnel failed";
}

QByteArray Runner::readUnitSerial() const
{
    if (!publisher)
        return {};
    quint8 buffer[32] = {};
    Message m;
    // The question goes to the device's own address, unlike tunnel requests, which go to the
    // address of its interface.
    m.interfaceId = deviceInfo->address.interfaceId;
    m.deviceId = deviceInfo->address.deviceId;
    m.registerId = KxReg::SerialNumber;
    m.data = buffer;
    m.length = sizeof(buffer);
    const int count = publisher->read(m);
    // A failed read and a unit without a known number look the same to the caller: both give an
    // empty array, which isOtherUnit() does not count as a difference.
    if (count <= 0 || m.result != Message::Ok)
        return {};
    return QByteArray(reinterpret_cast<const char*>(buffer), count);
}

bool Runner::isOtherUnit(const QByteArray& serialNow)
{
    // The verdict is final: once another unit was seen, the return of the first one does not
    // revive the update.
    if (otherUnit)
        return true;
    // Only two known and different numbers prove another unit. If either is empty, the unit is
    // taken to be the same.
    if (unitSerial.isEmpty() || serialNow.isEmpty() || serialNow == unitSerial)
        return false;
    tcCritical(lcSerialUpdateRunner).noquote()
        << "Another unit answers on" << where() << "(serial" << serialNow << "instead of"
        << unitSerial << "): the update stops";
    // Has to be set before calls.shutdown() below. That makes the engine's calls fail and update()
    // return, after which run() looks at this flag to choose the result.
    otherUnit = true;
    tunnelState = TunnelState::Closed;
    unitCheckPending = false;
    unitCheckTimer->stop();
    // The engine's further calls fail at once instead of waiting for a unit
    // that is not there.
    calls.shutdown();
    return true;
}

void Runner::checkUnit()
{
    // Both the timer and the device's own Connected message lead here. The one that settles the
    // check clears the flag, and the other then finds nothing to do.
    if (!unitCheckPending)
        return;
    const QByteArray serialNow = readUnitSerial();
    // A unit that runs its application tells its serial number as soon as
    // its interface has identified it; one in its boot loader cannot, and is
    // taken for the unit whose update brought it there.
    if (serialNow.isEmpty() && unitCheckTimer->isActive())
        return;
    unitCheckPending = false;
    unitCheckTimer->stop();
    if (isOtherUnit(serialNow))
        return;
    tcWarning(lcSerialUpdateRunner) << "ZA.Vuravi stack was connected. Try to open tunnel.";
    // Set before the request is queued: if the engine opens the line in between, openSerialSlot()
    // sees Opening and sends no second open.
    tunnelState = TunnelState::Opening;
    QMetaObject::invokeMethod(this, &Runner::openTunnelSlot, Qt::QueuedConnection);
}

void Runner::notify(const Message& message)
{
    const QString from = QStringLiteral("%1 %2").arg(message.interfaceId).arg(message.deviceId);
    if (message.result != Message::Ok) {
        tcWarning(lcSerialUpdateRunner).noquote()
            << "Received tunnel message error for" << from << message.result;
        tunnelReply = refusal(message.result);
        return;
    }
    if (message.length < 2 || !message.data) {
        tcWarning(lcSerialUpdateRunner).noquote()
            << "Received tunnel message for" << from << "of length" << message.length;
        return;
    }
    const quint8* data = message.data;
    // The length byte counts only what follows the two header bytes: 81 03 and three data bytes
    // make a message of 5. A message that disagrees is dropped, so the code below may trust
    // data[1] when it reads.
    if (message.length != data[1] + 2) {
        tcWarning(lcSerialUpdateRunner).noquote()
            << "Received tunnel message for" << from << "of length" << message.length
            << "but length byte in message is" << data[1];
        return;
    }
    switch (data[0]) {
    case EvError: {
        // A two-byte code is read lowest byte first: 10 83 gives 0x8310. Any other length is
        // reported as 0x8300, which read as a qint16 is -32000 and so fails the comparison with -1
        // in the slots.
        const quint16 code = data[1] == 2 ? quint16(data[2] | data[3] << 8) : 0x8300;
        tcWarning(lcSerialUpdateRunner).noquote()
            << "Received KX_REMOTE_DEV_EV_ERROR for" << from << "with code"
            << QStringLiteral("0x%1")
                   .arg(code, 0, 16)
                   .toUpper()
                   .replace(QLatin1String("0X"), QLatin1String("0x"));
        tunnelReply = qint16(code);
        return;
    }
    case EvOpened:
        tcDebug(lcSerialUpdateRunner).noquote() << "Received KX_REMOTE_DEV_EV_OPENED for" << from;
        tunnelState = TunnelState::Open;
        tunnelReply = 0;
        return;
    case EvClosed:
        if (tunnelState == TunnelState::Closing)
            tcDebug(lcSerialUpdateRunner).noquote()
                << "Received KX_REMOTE_DEV_EV_CLOSED for" << from;
        else
            tcWarning(lcSerialUpdateRunner).noquote()
                << "Received KX_REMOTE_DEV_EV_CLOSED for" << from
                << "while the tunnel was not being closed";
        tunnelState = TunnelState::Closed;
        tunnelReply = 0;
        return;
    case EvBaudRateSet:
        tcDebug(lcSerialUpdateRunner).noquote()
            << "Received KX_REMOTE_DEV_EV_BAUDRATE_SET for" << from;
        tunnelReply = 0;
        return;
    case EvDataFromDevice: {
        const QByteArray bytes(reinterpret_cast<const char*>(data + 2), data[1]);
        if (!serialOpen) {
            tcWarning(lcSerialUpdateRunner).noquote()
                << "Received KX_REMOTE_DEV_EV_DATA_FROM_DEV for" << from << bytes.toHex()
                << "while tunnel is not open";
            return;
        }
        tcDebug(lcSerialUpdateRunner).noquote()
            << "Received KX_REMOTE_DEV_EV_DATA_FROM_DEV for" << from << bytes.toHex();
        // Held until the last byte is handed over, so that forgetSerial() cannot return halfway
        // through. The mutex is not recursive: nothing called from receiveByte() may take it
        // again.
        std::lock_guard<std::mutex> lock(serialMutex);
        if (serial)
            for (const char c : bytes)
                serial->receiveByte(c);
        return;
    }
    default:
        return;
    }
}

void Runner::notify(const CtrlMessage& message)
{
    const KxIf::Address address{message.interfaceId, message.deviceId};
    tcDebug(lcSerialUpdateRunner).noquote()
        << "CtrlMessage" << message.interfaceId << message.deviceId << message.opcode
        << CtrlMessage::opcodeString(message.opcode) << serialOpen;
    if (address == parentInfo->address) {
        switch (message.opcode) {
        case CtrlMessage::Connected:
            if (otherUnit)
                return;
            if (serialOpen && !unitSerial.isEmpty()) {
                // Whoever is on the line now is asked first: a port name
                // can be taken over by another unit of the same model.
                tcDebug(lcSerialUpdateRunner)
                    << "ZA.Vuravi stack was connected. Checking the unit first.";
                // While the check runs, the state keeps the engine off the line: data is dropped,
                // and a new opening fails.
                tunnelState = TunnelState::Reconnecting;
                unitCheckPending = true;
                unitCheckTimer->start();
            } else if (serialOpen) {
                // With no serial number from the start of the update there is nothing to compare,
                // so the tunnel is reopened at once.
                tcWarning(lcSerialUpdateRunner)
                    << "ZA.Vuravi stack was connected. Try to open tunnel.";
                tunnelState = TunnelState::Opening;
                QMetaObject::invokeMethod(this, &Runner::openTunnelSlot, Qt::QueuedConnection);
            } else {
                tcDebug(lcSerialUpdateRunner) << "ZA.Vuravi stack was connected, but serial not "
                                                 "opened by updater. Setting tunnel state to "
                                                 "Closed.";
                tunnelState = TunnelState::Closed;
            }
            return;
        case CtrlMessage::Disconnected:
            // The unit to be checked is gone again, so the check is called off; the next Connected
            // begins a new one.
            unitCheckPending = false;
            unitCheckTimer->stop();
            if (otherUnit)
                return;
            if (finished) {
                tcDebug(lcSerialUpdateRunner)
                    << "Device was disconnected but update done so doing nothing";
                tunnelState = TunnelState::Closed;
            } else {
                tcWarning(lcSerialUpdateRunner)
                    << "Device was disconnected, so tunnel is closed. Try to reconnect.";
                tunnelState = TunnelState::Reconnecting;
                // Queued, so that the request is made after this notification has returned and not
                // from within it.
                QMetaObject::invokeMethod(this, &Runner::reconnectSlot, Qt::QueuedConnection);
            }
            return;
        case CtrlMessage::Removed:
            tcCritical(lcSerialUpdateRunner)
                << "ZA.Vuravi stack was removed. Wait until we magically reconnected??.";
            // Closed and not Reconnecting: a later openSerialSlot() then checks the unit and sends
            // a new open request instead of failing straight away.
            tunnelState = TunnelState::Closed;
            return;
        default:
            return;
        }
    }
    if (address == deviceInfo->address) {
        switch (message.opcode) {
        case CtrlMessage::Connected:
            // The interface has identified the device, so its serial number may be readable now
            // and the check need not wait for the timer.
            if (unitCheckPending) {
                checkUnit();
                return;
            }
            tcWarning(lcSerialUpdateRunner) << "ZA.Vuravi device was connected. Nothing to do.";
            return;
        case CtrlMessage::Removed:
            tcWarning(lcSerialUpdateRunner) << "ZA.Vuravi device was removed. Nothing to do.";
            return;
        case CtrlMessage::Disconnected:
            tcWarning(lcSerialUpdateRunner) << "ZA.Vuravi device has disconnected. Nothing to do.";
            return;
        default:
            return;
        }
    }
    tcCritical(lcSerialUpdateRunner)
        << "Got a message for an unknown device:" << message.interfaceId << message.deviceId
        << message.opcode;
}
