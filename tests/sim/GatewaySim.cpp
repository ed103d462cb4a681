/*
 * Plays a gateway on an MQTT broker: incoming messages are recorded, answered and then announced
 * by a signal. onMessage() splits them by topic: "P/" requests go to a script looked up by
 * operation, whose messages are published in order, and the rest go to onDataRequest(), which
 * works on the value store. The keep-alive form decides which of those data requests are answered
 * and when the whole store is published. After start(), ready() tells that the subscriptions are
 * in place; what is sent to the gateway before that may be missed.
 */
#include "tests/sim/GatewaySim.h"

#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>

GatewaySim::GatewaySim(const QString& portalId, const QString& host, quint16 port, QObject* parent)
    : QObject(parent), mPortalId(portalId)
{
    mConnection.setHostname(host);
    mConnection.setPort(port);
    mConnection.setClientId(QStringLiteral("gatewaysim-") + portalId);
    connect(&mConnection, &MqttConnection::messageReceived, this, &GatewaySim::onMessage);
    connect(&mConnection, &MqttConnection::connected, this, [this] {
        const QStringList filters{QStringLiteral("P/%1/in").arg(mPortalId),
                                  QStringLiteral("R/%1/#").arg(mPortalId),
                                  QStringLiteral("W/%1/#").arg(mPortalId)};
        // The count is set to the full number before the first subscribe, so ready() comes with
        // the third acknowledgement and not with the first.
        mPendingSubscriptions = int(filters.size());
        for (const QString& filter : filters) {
            MqttSubscription* s = mConnection.subscribe(filter);
            connect(s, &MqttSubscription::stateChanged, this,
                    [this](MqttSubscription::State state) {
                        if (state == MqttSubscription::Subscribed && --mPendingSubscriptions == 0) {
                            mReady = true;
                            emit ready();
                        }
                    });
        }
    });
}

void GatewaySim::start()
{
    mConnection.connectToHost();
}

// Waits in a local event loop that either ready() or the timer ends. Both end it the same way, so
// isReady() is asked afterwards to tell success from a timeout.
std::unique_ptr<GatewaySim> GatewaySim::connected(const QString& portalId, quint16 port, int waitMs)
{
    auto sim = std::make_unique<GatewaySim>(portalId, QStringLiteral("127.0.0.1"), port);
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    QObject::connect(sim.get(), &GatewaySim::ready, &loop, &QEventLoop::quit);
    sim->start();
    // A quit() sent before exec() has no effect. Were ready() to come during start(), entering the
    // loop would wait out the whole `waitMs`.
    if (!sim->isReady())
        loop.exec();
    if (!sim->isReady())
        return nullptr;
    // Until here the form is Silent, so data requests are recorded but get no answer.
    sim->setKeepAliveForm(KeepAliveForm::Echo);
    return sim;
}

void GatewaySim::publishValue(const QString& path, const QByteArray& payload)
{
    mConnection.publish(QStringLiteral("N/%1/%2").arg(mPortalId, path), payload);
}

void GatewaySim::publishRaw(const QString& topic, const QByteArray& payload)
{
    mConnection.publish(topic, payload);
}

void GatewaySim::onMessage(const QByteArray& payload, const QString& topic)
{
    if (!topic.startsWith(QLatin1String("P/"))) {
        mDataRequests.append({topic, payload});
        // The answer goes out and the store is updated before the signal, so a slot on
        // dataRequestReceived() already sees a written value through value().
        onDataRequest(payload, topic);
        emit dataRequestReceived(topic, payload);
        return;
    }
    mRpcRequests.append({topic, payload});
    // A payload that is not a JSON object yields an empty array, and so an empty operation and id.
    // The request is still recorded and goes through the same script lookup.
    const QJsonArray op =
        QJsonDocument::fromJson(payload).object().value(QLatin1String("opCommand")).toArray();
    const QString operation = op.at(0).toString();
    const QJsonObject parameters = op.at(1).toObject();
    const QString id = parameters.value(QLatin1String("commandid")).toString();
    // A script set for the operation wins. Otherwise "kxreg-get-set" is answered from the
    // registered devices once there is at least one, and anything else gets answerDone().
    const Script script = mScripts.value(operation, operation == QLatin1String("kxreg-get-set") &&
                                                            !mRegisterChildren.isEmpty()
                                                        ? registerService()
                                                        : answerDone());
    const QList<QByteArray> replies = script(id, parameters);
    for (const QByteArray& r : replies)
        mConnection.publish(QStringLiteral("P/%1/out").arg(mPortalId), r);
    emit requestReceived(operation, id);
}

// The message is put together as text so that `feedback` goes in byte for byte, including content
// a JSON writer would escape. reply("A1", 0, true, {}) gives
// {"opResponse":{"commandid":"A1","msgnr":0,"finished":true}}. `commandId` is not escaped either.
QByteArray GatewaySim::reply(const QString& commandId, int msgnr, bool finished,
                             const QByteArray& feedback)
{
    QByteArray r = R"({"opResponse":{"commandid":")" + commandId.toUtf8() + R"(","msgnr":)" +
                   QByteArray::number(msgnr) + R"(,"finished":)" + (finished ? "true" : "false");
    if (!feedback.isEmpty())
        r += R"(,"feedback":)" + feedback;
    return r + "}}";
}

GatewaySim::Script GatewaySim::answerDone()
{
    return [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{reply(id, 0, true, R"({"status":"done"})")};
    };
}

GatewaySim::Script GatewaySim::answerOutOfOrder()
{
    return [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{reply(id, 1, false, R"({"status":"working","part":1})"),
                                 reply(id, 0, false, R"({"status":"working","part":0})"),
                                 reply(id, 2, true, R"({"status":"done","part":2})")};
    };
}

GatewaySim::Script GatewaySim::answerFinishedWithoutFeedback()
{
    return [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{reply(id, 0, true, {})};
    };
}

GatewaySim::Script GatewaySim::answerUnknownId()
{
    return [](const QString&, const QJsonObject&) {
        return QList<QByteArray>{
            reply(QStringLiteral("ZZZZZZZZ"), 0, true, R"({"status":"done"})")};
    };
}

GatewaySim::Script GatewaySim::answerNulInString()
{
    return [](const QString& id, const QJsonObject&) {
        QByteArray feedback = R"({"status":"done","name":"ab)";
        // The NUL is added as a single char, because appending a C string stops at its first NUL.
        // The name then holds "ab", NUL, "c" and a two-byte UTF-8 letter.
        feedback += '\0';
        feedback += "c\xc3\xa9\"}";
        return QList<QByteArray>{reply(id, 0, true, feedback)};
    };
}

GatewaySim::Script GatewaySim::neverAnswer()
{
    return [](const QString&, const QJsonObject&) {
        return QList<QByteArray>{};
    };
}

void GatewaySim::setValue(const QString& path, const QJsonValue& value)
{
    mValues.insert(path, value);
}

void GatewaySim::removeService(const QString& service)
{
    // The closing slash keeps neighbours apart: removing "battery/1" must leave "battery/10/Soc"
    // in place.
    const QString prefix = service + QLatin1Char('/');
    for (auto it = mValues.begin(); it != mValues.end();) {
        if (it.key().startsWith(prefix))
            it = mValues.erase(it);
        else
            ++it;
    }
}

namespace {
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// Publishes the held values whose path starts with `service`, or the whole store when it is empty,
// in key order. The counter goes up once per call, also when a single service was asked for or
// nothing matched.
void GatewaySim::publishAll(const QString& service)
{
    ++mFullPublishes;
    for (auto it = mValues.cbegin(); it != mValues.cend(); ++it) {
        if (service.isEmpty() || it.key().startsWith(service))
            publishValue(it.key(), compact(QJsonObject{{QStringLiteral("value"), it.value()}}));
    }
}

void GatewaySim::onDataRequest(const QByteArray& payload, const QString& topic)
{
    if (mForm == KeepAliveForm::Silent)
        return;
    // Strips the letter, the id and both slashes. For id "abc", "R/abc/system/0/Serial" loses 2 +
    // 3 + 1 = 6 characters and leaves "system/0/Serial", the form of the keys in mValues.
    const QString base = topic.mid(2 + mPortalId.size() + 1);
    if (topic.startsWith(QLatin1String("W/"))) {
        if (mRefusedWrites.contains(base))
            return;
        const QJsonValue v =
            QJsonDocument::fromJson(payload).object().value(QLatin1String("value"));
        // A write to a path not held before creates it. The new value is then published on "N/",
        // which is how the writer learns that it was taken.
        mValues.insert(base, v);
        publishValue(base, compact(QJsonObject{{QStringLiteral("value"), v}}));
        return;
    }
    if (base == QLatin1String("keepalive")) {
        const QJsonDocument request = QJsonDocument::fromJson(payload);
        const QString echo = request.object()
                                 .value(QLatin1String("keepalive-options"))
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QLatin1String("full-publish-completed-echo"))
                                 .toString();
        // Echo answers only a request that carries an echo text. The text is sent back after the
        // values, so its arrival marks the end of the full publish.
        if (mForm == KeepAliveForm::Echo && !echo.isEmpty()) {
            publishAll();
            publishValue(
                QStringLiteral("full_publish_completed"),
                compact(QJsonObject{{QStringLiteral("full-publish-completed-echo"), echo}}));
        } else if (mForm == KeepAliveForm::Selective) {
            // Selective acknowledges each keep-alive with a value of 1, but publishes the store
            // only when the payload is a JSON array.
            publishValue(QStringLiteral("keepalive"),
                         compact(QJsonObject{{QStringLiteral("value"), 1}}));
            if (request.isArray())
                publishAll();
        }
        return;
    }
    // For Legacy, reading this path is what triggers the full publish. In the other forms the read
    // ends here without an answer, even if a value is held.
    if (base == QLatin1String("system/0/Serial")) {
        if (mForm == KeepAliveForm::Legacy)
            publishAll();
        return;
    }
    // A path with a closing slash asks for everything below it; the slash stays in the prefix, so
    // "battery/1/" does not match "battery/10/Soc".
    if (base.endsWith(QLatin1Char('/'))) {
        publishAll(base);
        return;
    }
    // Reading a path that is not held gets no answer at all, so the reader has to rely on its own
    // timeout.
    const auto it = mValues.constFind(base);
    if (it != mValues.cend())
        publishValue(base, compact(QJsonObject{{QStringLiteral("value"), it.value()}}));
}

GatewaySim::Script GatewaySim::answerKxregs(QHash<int, Refusal> refusals)
{
    // The refusals are copied into the script, which therefore stays valid after the caller's
    // table is gone.
    return [refusals](const QString& id, const QJsonObject& parameters) {
        QJsonArray answers;
        const QJsonArray requests = parameters.value(QLatin1String("kxregs")).toArray();
        for (const QJsonValue& v : requests) {
            const QJsonObject request = v.toObject();
            const int reg = request.value(QLatin1String("kxregid")).toInt();
            QJsonObject answer{{QStringLiteral("kxreg"), reg}};
            // A refusal is looked up before the action, so it applies to both "get" and "set" of
            // that register.
            const auto refusal = refusals.constFind(reg);
            if (refusal != refusals.cend()) {
                answer.insert(QStringLiteral("data"), refusal->data);
                answer.insert(QStringLiteral("result"), refusal->result);
            } else if (request.value(QLatin1String("action")).toString() == QLatin1String("set")) {
                answer.insert(QStringLiteral("data"), request.value(QLatin1String("data")));
                answer.insert(QStringLiteral("result"), 0);
            } else {
                // Low byte first: register 0x1234 is answered with [52, 18], that is 0x34 and
                // 0x12. A test can thus tell from the data which register was answered.
                answer.insert(QStringLiteral("data"), QJsonArray{reg & 0xFF, reg >> 8});
                answer.insert(QStringLiteral("result"), 0);
            }
            answers.append(answer);
        }
        const QJsonObject feedback{{QStringLiteral("status"), QStringLiteral("done")},
                                   {QStringLiteral("kxregs"), answers}};
        return QList<QByteArray>{reply(id, 0, true, compact(feedback))};
    };
}

GatewaySim::Script GatewaySim::acceptUpload()
{
    // The script writes to mFiles through `this`, so it must not be run after the gateway is gone.
    return [this](const QString& id, const QJsonObject& parameters) {
        const QByteArray file =
            QByteArray::fromBase64(parameters.value(QLatin1String("file")).toString().toLatin1());
        const QString md5 =
            QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());
        // The comparison is exact and toHex() writes lower case, so the announced hash has to be
        // lower-case hex. A file that does not match is not kept.
        const bool ok = md5 == parameters.value(QLatin1String("file_md5_hash")).toString();
        if (ok)
            mFiles.insert(md5, file);
        const QJsonObject feedback{{QStringLiteral("status"), ok ? QStringLiteral("filereceivedok")
                                                                 : QStringLiteral("md5mismatch")}};
        return QList<QByteArray>{reply(id, 0, true, compact(feedback))};
    };
}

void GatewaySim::addRegisterChild(const QString& service, const QString& serviceName,
                                  const QString& customName, VuraviSimulator* device)
{
    const QString prefix = service + QLatin1Char('/');
    setValue(prefix + QLatin1String("ProductId"), int(device->productId()));
    setValue(prefix + QLatin1String("FirmwareVersion"), int(device->firmwareVersion()));
    setValue(prefix + QLatin1String("CustomName"), customName);
    setValue(prefix + QLatin1String("Devices/0/ServiceName"), serviceName);
    setValue(prefix + QLatin1String("Devices/0/KxregLink"), 1);
    // The key is the connection id that register requests send as "id". It has to agree with the
    // "Devices/0" values above, from which the program learns that id.
    mRegisterChildren.insert(serviceName + QLatin1String("/Devices/0"), device);
}

GatewaySim::Script GatewaySim::registerService() const
{
    // The gateway's code for a device it cannot reach: no register of it
    // is answered.
    constexpr int kUnreachable = 0x8300;
    // The script holds a copy of the table, so devices added later are unknown to it. onMessage()
    // builds a new one for each request that needs the default, and so sees them.
    return [children = mRegisterChildren](const QString& id, const QJsonObject& parameters) {
        VuraviSimulator* device = children.value(parameters.value(QLatin1String("id")).toString());
        QJsonArray answers;
        const QJsonArray requests = parameters.value(QLatin1String("kxregs")).toArray();
        for (const QJsonValue& v : requests) {
            const QJsonObject request = v.toObject();
            const quint16 reg = quint16(request.value(QLatin1String("kxregid")).toInt());
            QJsonObject answer{{QStringLiteral("kxreg"), int(reg)}};
            // An id that is not in the table gives a null device. The reply is still finished with
            // status "done"; the failure shows in each register's result, with empty data.
            if (!device) {
                answer.insert(QStringLiteral("data"), QJsonArray());
                answer.insert(QStringLiteral("result"), kUnreachable);
                answers.append(answer);
                continue;
            }
            VuraviSimulator::RegisterAnswer got;
            if (request.value(QLatin1String("action")).toString() == QLatin1String("set")) {
                QByteArray bytes;
                for (const QJsonValue& b : request.value(QLatin1String("data")).toArray())
                    bytes.append(char(quint8(b.toInt())));
                got = device->writeRegister(reg, bytes);
            } else {
                got = device->readRegister(reg);
            }
            QJsonArray data;
            // char may be signed, so the byte 0xED could turn into -19. Going through quint8 gives
            // 237, which is what the JSON has to carry.
            for (char c : std::as_const(got.data))
                data.append(int(quint8(c)));
            answer.insert(QStringLiteral("data"), data);
            // The device's flags are passed on unchanged as the result, so a refused register does
            // not stop the ones after it.
            answer.insert(QStringLiteral("result"), int(got.flags));
            answers.append(answer);
        }
        const QJsonObject feedback{{QStringLiteral("status"), QStringLiteral("done")},
                                   {QStringLiteral("kxregs"), answers}};
        return QList<QByteArray>{reply(id, 0, true, compact(feedback))};
    };
}
