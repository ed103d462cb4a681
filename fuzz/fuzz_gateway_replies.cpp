// Feeds arbitrary reply texts to a gateway session's command side: as the
// register list of a "kxreg-get-set" reply, and as replies of the firmware
// and bus-configuration commands, each after the command took the reply's
// feedback as the RPC client would hand it over. No command leaves the
// process (the session is not connected). Invariants: one notification per
// register element, with an empty payload whenever the result is a refusal;
// nothing is left in flight.

#include "fuzz/FuzzKit.h"
#include "gateway/GatewayChildUpdater.h"
#include "gateway/GatewayCommands.h"
#include "gateway/OpCommand.h"
#include "transport/KxIf.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class CountingHost : public GatewayChildHost
{
public:
    quint8 interfaceId() const override { return 1; }
    quint16 registerDevice() override { return 0xFFFF; }
    void unregisterDeviceId(quint16) override {}
    void registerMqttDBusService(const QString&, quint16, quint16) override {}
    void notify(const KxIf::Message& m) override
    {
        ++notifications;
        if (m.result != 0)
            fuzzkit::check(m.length == 0);
    }
    void sendCtrl(const KxIf::CtrlMessage&) override {}
    void setConnected(quint16) override {}
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString&, KxMqttDevice*) override {}
    int notifications = 0;
};

void feed(OpCommand& command, const QJsonObject& reply)
{
    const QJsonObject response = reply.value(QLatin1String("opResponse")).toObject();
    command.commandId = QStringLiteral("FUZZ0001");
    command.process_response(response.value(QLatin1String("feedback")).toObject(),
                             response.value(QLatin1String("msgnr")).toInt());
    if (response.value(QLatin1String("finished")).toBool()) {
        command.finished = true;
        command.post_process();
    }
}

// A fresh command of that kind takes the reply; then its handler reads it.
template <typename Command>
void answer(GatewayChildUpdater& updater,
            void (GatewayChildUpdater::*handle)(const OpCommand&, const QString&),
            const QJsonObject& reply, const QString& text)
{
    Command command{QJsonObject()};
    feed(command, reply);
    (updater.*handle)(command, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    fuzzkit::app();
    fuzzkit::quiet();
    static CountingHost host;
    static KxMqttDevice child;
    static GatewayCommands commands(&host, [](quint16 id) { return id == 2 ? &child : nullptr; });

    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(raw);
    const QJsonDocument document = QJsonDocument::fromJson(raw);

    const QJsonArray kxregs = document.isArray()
                                  ? document.array()
                                  : document.object().value(QLatin1String("kxregs")).toArray();
    host.notifications = 0;
    commands.handleKxregResponse({2, QStringLiteral("child"), QJsonObject()}, kxregs);
    fuzzkit::check(host.notifications == kxregs.size());

    const QJsonObject reply = document.object();
    GatewayChildUpdater& updater = commands.childUpdater();
    answer<DeviceUpdate>(updater, &GatewayChildUpdater::handleDeviceUpdateResponse, reply, text);
    answer<KxBusConfigRead>(updater, &GatewayChildUpdater::handleKxbusConfigReadResponse, reply,
                            text);
    answer<KxBusConfigWrite>(updater, &GatewayChildUpdater::handleKxbusConfigWriteResponse, reply,
                             text);
    answer<FileDownloadSingle>(updater, &GatewayChildUpdater::handleFileDownloadResponse, reply,
                               text);
    FileUploadSingle upload{QJsonObject()};
    feed(upload, reply);
    updater.handleUpdateFileUploadResponse(upload);
    commands.onMqttResult(upload, text);
    fuzzkit::check(!commands.commandInFlight());
    fuzzkit::endInput();
    return 0;
}
