#pragma once

#include <QtCore/QtGlobal>

#include <functional>

// Device 0 of a serial transport: the transport itself. It has its own
// product id, the driver's name of the port as its description, a fixed
// capability word and the line speed, which the line-speed part sets. Its
// answers never wait for the line.
class KxDirectInterfaceDevice
{
public:
    // What device 0 asks of the stack that owns it.
    struct Link
    {
        // The driver's name of the port.
        std::function<void(const char*& name, unsigned char& length)> description;
        // A set of the line-speed register; false while it cannot be taken.
        std::function<bool(const quint8* data, int length)> setLineSpeed;
        // Publishes one of device 0's registers.
        std::function<void(quint16 registerId, const quint8* data, int length, qint32 result)>
            publish;
    };

    // The interface's own product id 0xFEFE, as the product-id register carries it.
    static const quint8 ProductId[4];

    explicit KxDirectInterfaceDevice(Link link);

    // One of its registers; false for one it does not have.
    bool value(quint16 registerId, const quint8*& data, int& length) const;
    // A get, answered at once: the value, or an unknown register.
    void get(quint16 registerId) const;
    // A set: the line speed, or not carried; false while it cannot be taken.
    bool set(quint16 registerId, const quint8* data, int length) const;

private:
    Link mLink;
};
