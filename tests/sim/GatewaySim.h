#pragma once

#include "gateway/MqttConnection.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <memory>

// A gateway on a broker, as the program sees one: it takes requests on
// "P/<id>/in" and answers on "P/<id>/out", records what reaches its "R/"
// and "W/" topics and publishes values on "N/". What it answers to each
// operation is the test's script; the named replies below are the gateway
// behaviours the program has to survive.
class VuraviSimulator;

class GatewaySim : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString topic;
        QByteArray payload;
    };
    // Replies to one request: the raw messages to publish on "P/<id>/out", in order.
    using Script =
        std::function<QList<QByteArray>(const QString& commandId, const QJsonObject& parameters)>;

    GatewaySim(const QString& portalId, const QString& host, quint16 port,
               QObject* parent = nullptr);

    void start();
    bool isReady() const { return mReady; }
    // A gateway on the broker at 127.0.0.1:`port`, connected and answering
    // keep-alives with a full publish, as most pages' gateways do; null
    // when it does not connect within `waitMs`.
    static std::unique_ptr<GatewaySim> connected(const QString& portalId, quint16 port, int waitMs);
    void setScript(const QString& operation, Script script)
    {
        mScripts.insert(operation, std::move(script));
    }

    void publishValue(const QString& path, const QByteArray& payload);

    // The values the gateway holds, by "<service>/<instance>/<path>". Reads
    // of a held path are answered on "N/", writes are stored and answered,
    // and a full publish sends all of them.
    void setValue(const QString& path, const QJsonValue& value);
    // Forgets every value of one service ("<service>/<instance>").
    void removeService(const QString& service);
    QJsonValue value(const QString& path) const { return mValues.value(path); }
    // The service behind the path refuses writes: the gateway keeps the
    // value it holds and, having nothing new, publishes nothing.
    void setWriteRefused(const QString& path, bool refused)
    {
        if (refused)
            mRefusedWrites.insert(path);
        else
            mRefusedWrites.remove(path);
    }
    // Which keep-alive requests make the gateway publish everything. Silent
    // answers nothing at all (also no reads or writes).
    enum class KeepAliveForm { Silent, Echo, Selective, Legacy };
    void setKeepAliveForm(KeepAliveForm form) { mForm = form; }
    int fullPublishes() const { return mFullPublishes; }
    void publishRaw(const QString& topic, const QByteArray& payload);

    const QList<Request>& rpcRequests() const { return mRpcRequests; }
    // Forgets the requests and scripts so far, for the next case of a test.
    void clearRequests()
    {
        mRpcRequests.clear();
        mDataRequests.clear();
        mScripts.clear();
        mFiles.clear();
    }
    const QList<Request>& dataRequests() const { return mDataRequests; }

    // One reply; feedback is raw JSON text, or empty for a reply without "feedback".
    static QByteArray reply(const QString& commandId, int msgnr, bool finished,
                            const QByteArray& feedback);
    // The usual answer: one finished reply with {"status":"done"}.
    static Script answerDone();
    // Replies numbered 1, 0 and 2 (finished), published in that order.
    static Script answerOutOfOrder();
    // "finished" without "feedback".
    static Script answerFinishedWithoutFeedback();
    // A reply for an id the program never sent.
    static Script answerUnknownId();
    // A string with a raw NUL byte in the feedback.
    static Script answerNulInString();
    // Silence.
    static Script neverAnswer();
    // A register service: every "get" is answered with the register id's two
    // bytes, every "set" with its own data; `refusals` gives a register its
    // own "result" and "data" instead.
    struct Refusal
    {
        int result = 0;
        QJsonArray data;
    };
    static Script answerKxregs(QHash<int, Refusal> refusals = {});
    // A device behind the gateway that is reached by register access: its
    // service ("<type>/<instance>") holds what the program's discovery reads
    // of it (product id, name, service name, register link), and register
    // requests for its connection ("<serviceName>/Devices/0") are answered
    // from `device`'s register table as the device answers them on its own
    // line: values, refusals with the device's flags as the result, writes
    // stored. Not owned; stays until the gateway goes. Requests for a
    // connection the gateway does not know are answered as unreachable.
    void addRegisterChild(const QString& service, const QString& serviceName,
                          const QString& customName, VuraviSimulator* device);
    // What answers "kxreg-get-set" while no script is set for it.
    Script registerService() const;
    // A file upload: "filereceivedok" when the MD5 of the decoded file is the
    // one announced, "md5mismatch" otherwise. Files received are kept.
    Script acceptUpload();
    QHash<QString, QByteArray> receivedFiles() const { return mFiles; }

signals:
    void ready();
    void requestReceived(const QString& operation, const QString& commandId);
    void dataRequestReceived(const QString& topic, const QByteArray& payload);

private:
    void onMessage(const QByteArray& payload, const QString& topic);
    void onDataRequest(const QByteArray& payload, const QString& topic);
    void publishAll(const QString& service = QString());

    QString mPortalId;
    MqttConnection mConnection;
    QHash<QString, Script> mScripts;
    QList<Request> mRpcRequests;
    QList<Request> mDataRequests;
    QMap<QString, QJsonValue> mValues;
    QSet<QString> mRefusedWrites;
    QHash<QString, QByteArray> mFiles;
    // Register-reached children by connection id.
    QHash<QString, VuraviSimulator*> mRegisterChildren;
    KeepAliveForm mForm = KeepAliveForm::Silent;
    int mFullPublishes = 0;
    bool mReady = false;
    int mPendingSubscriptions = 0;
};
