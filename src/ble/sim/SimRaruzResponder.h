#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class SimBleService;

// The peer's side of a simulated request/response service: joins the pieces
// the application writes into chunks, grants a credit back for each, reads
// every request of a chunk and answers from its script, in chunks of pieces
// no longer than the link allows.
//
// Script: { "deviceList": [ instance, parent, ... ],
//           "registers": { "<instance>": { "<register hex>": "<value hex>" } },
//           "readOnly": [ "<register hex>" ... ],
//           "paths": { "<instance>": { "<path>": value } },
//           "refusedPaths": [ "<path>" ... ],
//           "silent": [ "<register hex>" ... ] }
// Registers it does not hold are answered with reason 1; writes of the
// read-only ones with reason 3, refused path writes with reason 2; requests
// for the silent ones are never answered.
class SimRaruzResponder : public QObject
{
    Q_OBJECT
public:
    SimRaruzResponder(SimBleService& service, const QJsonObject& script, int attPayload);
    ~SimRaruzResponder() override;

    // The chunks the application sent, in order.
    QList<QByteArray> chunks;

    // The peer sends a device list of its own accord (devices came or went).
    void sendDeviceList(const QList<quint16>& pairs);
    QByteArray registerValue(quint16 instance, quint16 reg) const;
    void setRegister(quint16 instance, quint16 reg, const QByteArray& value);
    QVariant pathValue(quint16 instance, const QString& path) const;
    // Sends messages of the peer's own, in pieces of the link.
    void send(const QByteArray& messages);

signals:
    // One completed chunk of the application.
    void chunkReceived(const QByteArray& chunk);

private:
    void written(const class QBluetoothUuid& characteristic, const QByteArray& value);
    void answer(const QByteArray& chunk);
    QStringList pathsOf(quint16 instance) const;

    SimBleService& service;
    const int piece;
    QByteArray pending;
    QList<quint16> deviceList;
    QHash<quint16, QHash<quint16, QByteArray>> registers;
    QSet<quint16> readOnly;
    QHash<quint16, QList<QPair<QString, QVariant>>> paths;
    QSet<QString> refusedPaths;
    QSet<quint16> silent;
};
