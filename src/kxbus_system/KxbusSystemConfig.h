#pragma once

#include "kxbus_system/KxbusSystemExport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <string>

class KxQItem;
class QTimerEvent;

// The bus system configuration over one JD2 or JD3 interface: it owns the
// serial port while connected, drives the frame layer and the configuration
// state machine from one 50 ms timer, and shows the units' configuration
// items below the child "SystemConfig" of the item it is given. The library
// keeps its state in process-wide records: one working instance per process.
class KXBUSSYSTEM_EXPORT KxbusSystemConfig : public QObject
{
    Q_OBJECT
public:
    KxbusSystemConfig(const QString& serial, KxQItem* root);
    ~KxbusSystemConfig() override;

    // The port name counts from the next start().
    void setSerial(const QString& serial);
    void start();
    void close();
    void updateAll();
    // Devices back to the pool, the state machine's record cleared.
    void resetStatus();

    static std::string mSerial;
    static bool initDone;
    static bool kxTodoFlag;

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void connectChanged(const QVariant& value);
    void connectedChanged(const QVariant& value);
    void numOfDevicesChanged(const QVariant& count);
    void configuredDevicesChanged(const QVariant& value);

private:
    KxQItem* mRoot;
    bool mConnected = false;
    bool mClosed = true;
};
