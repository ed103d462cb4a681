#pragma once

// The message layer shared by every transport and every consumer of register
// traffic: a register message, a control message and the roles that say who
// may send what to whom. Messages are plain records passed by reference;
// nothing here allocates or copies per message.

#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

#include <cstring>

namespace KxIf {

// A register request, notification or synchronous read.
struct Message
{
    // Result codes; positive values are the device's own refusals, negative
    // ones failures on the way.
    enum Result : qint32 {
        Ok = 0,
        UnknownRegister = 1, // the device (or the transport's device 0) lacks it
        BadParameter = 2,    // the value was refused (also an unsupported baud rate)
        ReadOnly = 3,
        NotCarried = -1,   // the transport cannot carry this request
        NoDevice = -2,     // the device is not available on that interface yet
        NoInterface = -3,  // the hub holds no transport for this interface id
        NotAvailable = -4, // the value is not known yet
    };

    quint64 context = 0; // set by the requester, copied into the hub's own answers
    quint8 interfaceId = 0;
    quint16 deviceId = 0; // 0 is the transport itself
    quint16 registerId = 0;
    const quint8* data = nullptr; // not owned; valid only during the call
    quint16 length = 0;           // payload bytes; for a read, the room offered at data
    quint8 flag = 0;              // carried through unchanged
    qint32 result = Ok;
};

// A control message about an interface (device 0) or a device.
struct CtrlMessage
{
    enum Opcode : quint32 {
        Added = 0,
        Removed = 1,
        Connecting = 2,
        Connected = 3,
        Disconnected = 4,
        Error = 5,
        Busy = 6,
        Ready = 7,
    };

    // Kinds of payload, as the sender sets them; no receiver relies on them.
    enum Tag : quint32 {
        TagNone = 0,
        TagDevice = 2,
        TagErrorCode = 4,
        TagPublisher = 9,
    };

    quint8 interfaceId = 0;
    quint16 deviceId = 0;
    Opcode opcode = Added;
    // A publisher pointer for "Added" on device 0, the progress in percent
    // (first byte) for "Connecting", a 32-bit error code for "Error".
    quint8 payload[8] = {};
    quint32 tag = TagNone;

    static const char* opcodeString(Opcode opcode);

    template <typename T> T* payloadPointer() const
    {
        T* p = nullptr;
        std::memcpy(&p, payload, sizeof p);
        return p;
    }
    template <typename T> void setPayloadPointer(T* p)
    {
        std::memset(payload, 0, sizeof payload);
        std::memcpy(payload, &p, sizeof p);
    }
    quint32 errorCode() const
    {
        quint32 code = 0;
        std::memcpy(&code, payload, sizeof code);
        return code;
    }
    void setErrorCode(quint32 code)
    {
        std::memset(payload, 0, sizeof payload);
        std::memcpy(payload, &code, sizeof code);
        tag = TagErrorCode;
    }
};

// A device's address: interface id and device id.
struct Address
{
    quint8 interfaceId = 0;
    quint16 deviceId = 0;

    friend bool operator==(const Address& a, const Address& b)
    {
        return a.interfaceId == b.interfaceId && a.deviceId == b.deviceId;
    }
    friend bool operator!=(const Address& a, const Address& b) { return !(a == b); }
    friend bool operator<(const Address& a, const Address& b)
    {
        return a.interfaceId != b.interfaceId ? a.interfaceId < b.interfaceId
                                              : a.deviceId < b.deviceId;
    }
};

inline size_t qHash(const Address& a, size_t seed = 0)
{
    return ::qHash((uint(a.interfaceId) << 16) | a.deviceId, seed);
}

// Roles. Nobody deletes an object through a role pointer, so they carry no
// virtual destructor; the destructors are protected to make that a compile
// error.

// Takes requests: ask a device to report a register, write a register, or
// read a value the publisher already holds.
class PublisherAbstract
{
public:
    virtual bool publishRequest(const Message& message) = 0;
    virtual bool setRequest(const Message& message) = 0;
    // Fills message.data with up to message.length bytes and may set the
    // result; returns the number of bytes written.
    virtual int read(Message& message) = 0;

protected:
    ~PublisherAbstract() = default;
};

// Receives register notifications.
class SubscriberAbstract
{
public:
    virtual void notify(const Message& message) = 0;

protected:
    ~SubscriberAbstract() = default;
};

// Receives control messages.
class CtrlSubscriberAbstract
{
public:
    virtual void notify(const CtrlMessage& message) = 0;

protected:
    ~CtrlSubscriberAbstract() = default;
};

// A publisher that sends its notifications to one subscriber.
class Publisher : public PublisherAbstract
{
public:
    SubscriberAbstract* subscriber() const { return mSubscriber; }
    void setSubscriber(SubscriberAbstract* subscriber) { mSubscriber = subscriber; }

protected:
    ~Publisher() = default;
    SubscriberAbstract* mSubscriber = nullptr;
};

// A subscriber that sends its requests to one publisher.
class Subscriber : public SubscriberAbstract
{
public:
    PublisherAbstract* publisher() const { return mPublisher; }
    void setPublisher(PublisherAbstract* publisher) { mPublisher = publisher; }

protected:
    ~Subscriber() = default;
    PublisherAbstract* mPublisher = nullptr;
};

// Sends control messages to one control subscriber.
class CtrlPublisher
{
public:
    CtrlSubscriberAbstract* ctrlSubscriber() const { return mCtrlSubscriber; }
    void setCtrlSubscriber(CtrlSubscriberAbstract* subscriber) { mCtrlSubscriber = subscriber; }

protected:
    ~CtrlPublisher() = default;
    CtrlSubscriberAbstract* mCtrlSubscriber = nullptr;
};

// A transport: takes requests for the devices behind its interface id,
// notifies its subscriber and tells its control subscriber what happens.
class Interface : public Publisher, public CtrlPublisher
{
public:
    explicit Interface(quint8 interfaceId) : mInterfaceId(interfaceId) {}
    quint8 interfaceId() const { return mInterfaceId; }

protected:
    ~Interface() = default;

    // Helpers for transports: send to the wired receivers, if any.
    void sendNotification(const Message& message)
    {
        if (mSubscriber)
            mSubscriber->notify(message);
    }
    void sendCtrl(const CtrlMessage& message)
    {
        if (mCtrlSubscriber)
            mCtrlSubscriber->notify(message);
    }

private:
    const quint8 mInterfaceId;
};

} // namespace KxIf

Q_DECLARE_METATYPE(KxIf::Address)
