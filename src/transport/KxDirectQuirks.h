#pragma once

#include <QtCore/QtGlobal>

#include <functional>

// What some products do differently from the rest, so that the stack and
// everyone above it see one kind of device:
// - threshold products keep their thresholds in tenths of what the
//   dictionary says, and their older firmware lacks some registers;
// - the remapped products carry the first channel's voltage and current in
//   the charger's registers (the current less the load's);
// - every channel current in mA has its counterpart in 0.1 A, which the
//   devices' text blocks carry and the hex protocol does not.
class KxDirectQuirks
{
public:
    // What the quirks ask of the stack that owns them.
    struct Link
    {
        std::function<quint16()> productId;
        std::function<quint32()> appVersion;
        // A get request to the device; false when it could not be sent.
        std::function<bool(quint16 registerId)> get;
        // Publishes a value of the device on the line.
        std::function<void(quint16 registerId, const quint8* data, int length)> publish;
    };

    explicit KxDirectQuirks(Link link);

    // A channel current in mA: its counterpart in 0.1 A is three registers up.
    static bool isMilliampsRegister(quint16 registerId);

    // True when the device's firmware lacks the register.
    bool hides(quint16 registerId) const;

    // Publishes the counterpart in 0.1 A of a channel current in mA.
    void publishDeciAmps(quint16 milliampsRegister, qint32 milliamps);

    // A text value the stack took from the device.
    void textValue(quint16 registerId, qint32 value);

    // A value from a hex frame, before the stack stores and publishes it:
    // the payload may be rescaled (into scratch) and published as another
    // register. False when it is to be dropped.
    bool fromDevice(quint16 registerId, const quint8*& data, int& length, quint16& publishAs,
                    quint8 (&scratch)[4]);

    // A set by a requester, before it goes out: a threshold is scaled into
    // scratch. Message::Ok, or the failure to answer instead of sending.
    qint32 toDevice(quint16 registerId, const quint8*& data, int& length, quint8 (&scratch)[2]);

    // True when the answer to this register may make the stack ask the
    // device for another one itself (a remapped current is read in two).
    bool mayAskAfter(quint16 registerId) const;

    // The register to get for what a requester asked.
    quint16 registerToGet(quint16 asked) const;
    // The get for what a requester asked went out.
    void getSent(quint16 asked);
    // The register whose requester is answered when a get of this one failed.
    quint16 failedAnswer(quint16 registerId);

    void reset();

private:
    bool thresholdProduct() const;
    bool oldThresholdFirmware() const;
    bool remapProduct() const;

    Link mLink;
    bool mBatteryCurrentWanted = false;
    bool mChargerCurrentDirect = false;
    bool mChargerVoltageDirect = false;
    quint16 mLoadCurrent = 0;
};
