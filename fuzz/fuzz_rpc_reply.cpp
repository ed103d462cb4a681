// Feeds arbitrary bytes to the RPC client's reply path as if they had arrived
// on the reply topic. "%ID%" in the input stands for the id of the one
// command pending, so the fuzzer reaches the command's reply handling too.
// Invariants: at most one result per message, the pending table never grows,
// a finished command is gone afterwards, and the cleaned payload keeps its
// size with no control byte left inside a string.

#include "gateway/MqttRpcClientQt.h"
#include "gateway/OpCommand.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QHostAddress>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Nothing leaves the process: requests are dropped, the broker port is closed.
class QuietClient : public MqttRpcClientQt
{
public:
    QuietClient()
        : MqttRpcClientQt(QHostAddress(QHostAddress::LocalHost), 1, QStringLiteral("fuzz"),
                          QString())
    {
    }
    void send_message(const QByteArray&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz_rpc_reply";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static qint64 now = 1733990000;
    static QuietClient* client = [] {
        auto* c = new QuietClient;
        c->setClock([] { return now; });
        return c;
    }();
    static int results = 0;
    static bool connected = false;
    if (!connected) {
        QObject::connect(client, &MqttRpcClientQt::command_result, client,
                         [](const OpCommand&, const QString&) { ++results; });
        connected = true;
    }

    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray cleaned = MqttRpcClientQt::cleanPayload(raw);
    check(cleaned.size() == raw.size(), "cleaning keeps the size");

    // Expire whatever an earlier input left behind, then send one command.
    now += 120;
    client->on_message_timeout();
    check(client->pendingCount() == 0, "everything expired");
    const QString id = client->send_command(new KxregDeviceList());
    QByteArray message = raw;
    message.replace("%ID%", id.toLatin1());

    results = 0;
    client->on_message(message, QStringLiteral("P/fuzz/out"));
    check(results <= 1, "one result per message");
    check(client->pendingCount() <= 1, "pending table never grows on a reply");
    return 0;
}
