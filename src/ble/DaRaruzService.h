#pragma once

#include "ble/BleServiceBase.h"
#include "ble/DaRaruzMessages.h"

#include "transport/KxRegisterIds.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

// The request/response service of a current peer: CBOR-sequence messages,
// grouped into chunks of at most chunkSize bytes, each chunk sent for one
// credit of the peer and written in pieces of at most maxAttLength bytes, the
// last piece to the last-data characteristic. Received pieces are joined
// until a last-data piece completes a chunk, whose messages become signals.
// A keep-alive on register 0x0093 keeps the peer from dropping an idle link.
// The messages themselves are built and read by its DaRaruzMessages.
class DaRaruzService : public BleServiceBase
{
    Q_OBJECT
public:
    using InstanceId = DaRaruzMessages::InstanceId;
    using PathIndex = DaRaruzMessages::PathIndex;
    using Responses = qint16;
    using Errors = qint16;

    enum Opcodes : quint8 {
        GetDeviceList = 1,
        DeviceList = 2,
        Connect = 3,
        Disconnect = 4,
        GetValues = 5,
        SetValues = 6,
        Response = 7,
        Value = 8,
        ValueResponse = 9,
        GetPathList = 10,
        GetPathValues = 11,
        SetPathValues = 12,
        PathList = 13,
        NewPath = 14,
        PathValue = 15,
        PathValueResponse = 16,
    };
    Q_ENUM(Opcodes)

    enum ControlOpcodes : quint8 {
        ControlError = 0xF7,
        ResetReceive = 0xF8,
        ReadyToReceive = 0xF9,
        Start = 0xFA,
    };

    struct DeviceListItem
    {
        InstanceId instance = 0;
        InstanceId parent = 0;
        friend bool operator==(const DeviceListItem& a, const DeviceListItem& b)
        {
            return a.instance == b.instance && a.parent == b.parent;
        }
    };

    static constexpr quint16 KeepAliveRegister = KxReg::KeepAlive;
    static constexpr int FreeChunkTimeoutMs = 10000;
    static constexpr int KeepAliveMs = 3333;
    static constexpr int MessagesPerKeepAlive = 20;
    static constexpr int GrantAfterChunks = 65;
    static constexpr int InitialGrant = 128;
    // Caps on what a peer can make the application hold: the pieces of one
    // chunk, and the declared size of a compressed path list.
    static constexpr int MaxReceiveBuffer = 64 * 1024;
    static constexpr quint32 MaxPathListBytes = 1024 * 1024;

    // `productId` and `appVersion` are the peer's, from its device service.
    DaRaruzService(BleService& service, quint16 productId, quint32 appVersion);
    ~DaRaruzService() override;

    // The characteristic UUIDs follow from the service's: byte 3 plus 1, 2, 3.
    static QBluetoothUuid derivedUuid(const QBluetoothUuid& serviceUuid, int offset);

    void writeCbor(const QByteArray& message);
    void sendKeepAlive();

    void getValues(InstanceId instance, const QList<quint16>& registers);
    // False when a value was too long for one chunk and was not sent.
    bool setValues(InstanceId instance, const QList<QPair<quint16, QByteArray>>& values);
    bool setValue(InstanceId instance, quint16 reg, const QByteArray& value);
    void getPathList(InstanceId instance);
    void getPathValues(InstanceId instance, const QList<PathIndex>& indexes);
    void setPathValues(InstanceId instance, const QList<QPair<PathIndex, QVariant>>& values);

    // Bytes for a log line: hexadecimal, unless they carry one of the secret
    // registers (PIN, PUK, advertisement key), then only their size.
    static QString dump(const QByteArray& bytes);

    // Reads every message of one completed chunk and emits its signals.
    void readMessages(const QByteArray& chunk);

    quint8 flags = 0;
    quint16 maxInstances = 0;
    quint8 maxFreeChunks = 0;
    quint8 chunkSize = 0;
    quint16 maxAttLength = 20;
    QList<DeviceListItem> deviceList;

    quint8 credits() const { return freeChunks; }
    int bufferedChunkCount() const { return int(bufferedChunks.size()); }
    bool keepAliveRunning() const { return keepAliveTimer.isActive(); }
    bool creditTimerRunning() const { return freeChunkTimer.isActive(); }

signals:
    void deviceListChanged();
    void itemValue(InstanceId instance, quint16 kxreg, const QByteArray& data);
    void valueResponse(InstanceId instance, quint16 kxreg, int reason);
    void response(InstanceId instance, Opcodes opcode, Responses response);
    void error(Errors error);
    void pathList(InstanceId instance, const QStringList& pathList);
    void newPath(InstanceId instance, PathIndex pathIndex, const QString& path);
    void pathValue(InstanceId instance, PathIndex pathIndex, const QVariant& value);
    void pathResponse(InstanceId instance, PathIndex pathIndex, int reason);

public slots:
    void serviceStateChanged(QLowEnergyService::ServiceState newState);
    void descriptorWritten(const BleDescriptor& descriptor, const QByteArray& newValue);
    void characteristicChanged(const BleCharacteristic& characteristic, const QByteArray& newValue);
    void characteristicRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicWritten(const BleCharacteristic& characteristic, const QByteArray& newValue);
    void freeChunkTimerTimeout();
    void keepAliveTimerTimeout();

private:
    void writeChunkToStack(const QByteArray& chunk);
    void writeControl(const QByteArray& bytes);
    void processControlData(const QByteArray& bytes);
    void controlChanged(const QByteArray& value);
    void writeNotificationDescriptor(const BleCharacteristic& characteristic, const char* what);

    const quint16 peerProductId;
    const quint32 peerAppVersion;
    BleCharacteristic controlCharacteristic;
    BleCharacteristic lastDataCharacteristic;
    BleCharacteristic dataCharacteristic;
    quint8 freeChunks = 0;
    quint8 receivedChunkCount = 0;
    QList<QByteArray> bufferedChunks;
    QByteArray receiveBuffer;
    int messagesSinceKeepAlive = -1;
    QTimer freeChunkTimer;
    QTimer keepAliveTimer;
    DaRaruzMessages messages;
};
