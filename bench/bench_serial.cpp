// The serial transport's costs, each next to a reference:
//  - decoding a recorded line (a solar charger's text blocks with hex
//    answers in between) through the device stack, in MB/s, against one
//    plain pass over the same bytes (memchr for line ends plus a byte sum);
//  - one register request through the hub and the device stack over an
//    in-memory pipe, answered by the device (get frame out, answer frame in,
//    notification out) or from the text cache, against one virtual call
//    that fills and delivers a message.
// Prints each case's rate and its cost relative to its reference.

#include "platform/qslog/QsLog.h"
#include "transport/DynamicHub.h"
#include "transport/KxDirectHex.h"
#include "transport/KxDirectStack.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

QByteArray textBlock(const QByteArray& lines)
{
    QByteArray block = lines + "\r\nChecksum\t";
    quint8 sum = 0;
    for (const char c : block)
        sum = quint8(sum + quint8(c));
    return block + char(quint8(0x100 - sum));
}

QByteArray hexFrame(char command, const QByteArray& bytes)
{
    const quint8 sum = KxDirectHex::checksumFor(
        quint8(command), reinterpret_cast<const quint8*>(bytes.constData()), int(bytes.size()));
    return ':' + QByteArray(1, command) + (bytes + char(sum)).toHex().toUpper() + '\n';
}

QByteArray registerFrame(char command, quint16 reg, const QByteArray& data)
{
    QByteArray bytes;
    bytes += char(reg & 0xFF);
    bytes += char(reg >> 8);
    bytes += '\0';
    return hexFrame(command, bytes + data);
}

// A minute of a solar charger's line: a block a second with values that
// move, and an answer or a report between blocks.
QByteArray recordedLine()
{
    QByteArray line;
    for (int second = 0; second < 60; ++second) {
        const QByteArray v = QByteArray::number(12800 + second % 7);
        const QByteArray ppv = QByteArray::number(140 + second % 11);
        line += textBlock("\r\nPID\t0xA053\r\nFW\t163\r\nSER#\tHQ1234ABCDE\r\nV\t" + v +
                          "\r\nI\t-1500\r\nVPV\t34000\r\nPPV\t" + ppv +
                          "\r\nCS\t3\r\nMPPT\t2\r\nOR\t0x00000000\r\nERR\t0\r\nLOAD\tON"
                          "\r\nIL\t300\r\nH19\t1234\r\nH20\t12\r\nH21\t150\r\nH22\t10"
                          "\r\nH23\t140\r\nHSDS\t42");
        line += registerFrame('A', 0xEDBC, QByteArray::fromHex("78050000"));
        line += registerFrame('7', 0xEDF0, QByteArray::fromHex("0A00"));
    }
    return line;
}

class NullSink : public KxIf::SubscriberAbstract, public KxIf::CtrlSubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override { received += m.length + 1; }
    void notify(const KxIf::CtrlMessage&) override { ++ctrls; }
    qint64 received = 0;
    int ctrls = 0;
};

// A stack whose line is memory; what it writes is dropped or kept for the
// answering device below.
class BenchStack : public KxDirectStack
{
public:
    BenchStack() : KxDirectStack(4) {}
    void feed(const QByteArray& bytes)
    {
        receive(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
    }
    QByteArray sent;

protected:
    void description(const char*& name, unsigned char& length) override
    {
        name = "kxdirect_bench";
        length = 14;
    }
    bool txData(const unsigned char* bytes, unsigned char length, unsigned char) override
    {
        sent.append(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
};

// Brings a stack, wired to a hub, to "identified" over hex.
void identify(BenchStack& stack, KxIf::DynamicHub& hub)
{
    stack.setSubscriber(&hub);
    stack.setCtrlSubscriber(&hub);
    KxIf::CtrlMessage added;
    added.interfaceId = stack.interfaceId();
    added.opcode = KxIf::CtrlMessage::Added;
    added.setPayloadPointer<KxIf::PublisherAbstract>(&stack);
    hub.notify(added);
    stack.start();
    for (int i = 0; i < KxDirectStack::FirstPingTicks; ++i)
        stack.tick();
    stack.feed(hexFrame('5', QByteArray::fromHex("6341")));
    stack.feed(hexFrame('1', QByteArray::fromHex("53A0")));
    stack.feed(hexFrame('5', QByteArray::fromHex("6341")));
    stack.feed(registerFrame('7', 0x0110, QByteArray::fromHex("200100FE")));
    stack.feed(registerFrame('7', 0x010A, "HQ1234ABCDE"));
    stack.feed(registerFrame('7', 0x0141, QByteArray::fromHex("01000000")));
    stack.sent.clear();
}

void BM_ReferenceLinePass(benchmark::State& state)
{
    const QByteArray line = recordedLine();
    for (auto _ : state) {
        // What any decoder must at least do: find the line ends and look at
        // every byte once.
        const char* p = line.constData();
        const char* end = p + line.size();
        int lines = 0;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))))) {
            ++lines;
            ++p;
        }
        quint8 sum = 0;
        for (const char c : line)
            sum = quint8(sum + quint8(c));
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}

void BM_FrameHandlerRecordedLine(benchmark::State& state)
{
    const QByteArray line = recordedLine();
    KxIf::DynamicHub hub;
    NullSink sink;
    hub.connect(static_cast<KxIf::SubscriberAbstract*>(&sink));
    BenchStack stack;
    identify(stack, hub);
    for (auto _ : state)
        stack.feed(line);
    benchmark::DoNotOptimize(sink.received);
    state.SetBytesProcessed(state.iterations() * line.size());
}

class ReferencePublisher : public KxIf::PublisherAbstract
{
public:
    bool publishRequest(const KxIf::Message& request) override
    {
        KxIf::Message answer = request;
        answer.data = value;
        answer.length = 2;
        subscriber->notify(answer);
        return true;
    }
    bool setRequest(const KxIf::Message&) override { return false; }
    int read(KxIf::Message&) override { return 0; }
    KxIf::SubscriberAbstract* subscriber = nullptr;
    quint8 value[2] = {1, 2};
};

void BM_ReferenceRequest(benchmark::State& state)
{
    NullSink sink;
    ReferencePublisher publisher;
    publisher.subscriber = &sink;
    KxIf::PublisherAbstract* route = &publisher;
    benchmark::DoNotOptimize(route);
    KxIf::Message request;
    request.interfaceId = 4;
    request.deviceId = 1;
    request.registerId = 0xEDF0;
    for (auto _ : state)
        route->publishRequest(request);
    benchmark::DoNotOptimize(sink.received);
    state.SetItemsProcessed(state.iterations());
}

void BM_RequestAnsweredByDevice(benchmark::State& state)
{
    KxIf::DynamicHub hub;
    NullSink sink;
    hub.connect(static_cast<KxIf::SubscriberAbstract*>(&sink));
    hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&sink));
    BenchStack stack;
    identify(stack, hub);
    const QByteArray answer = registerFrame('7', 0xEDF0, QByteArray::fromHex("0A00"));
    KxIf::Message request;
    request.interfaceId = 4;
    request.deviceId = 1;
    request.registerId = 0xEDF0;
    for (auto _ : state) {
        if (!hub.publishRequest(request)) {
            state.SkipWithError("request refused");
            return;
        }
        stack.sent.clear();
        stack.feed(answer);
    }
    benchmark::DoNotOptimize(sink.received);
    state.SetItemsProcessed(state.iterations());
}

void BM_RequestAnsweredFromText(benchmark::State& state)
{
    KxIf::DynamicHub hub;
    NullSink sink;
    hub.connect(static_cast<KxIf::SubscriberAbstract*>(&sink));
    BenchStack stack;
    identify(stack, hub);
    stack.feed(textBlock("\r\nPID\t0xA053\r\nV\t12800"));
    KxIf::Message request;
    request.interfaceId = 4;
    request.deviceId = 1;
    request.registerId = 0xED8D;
    for (auto _ : state)
        hub.publishRequest(request);
    if (!stack.sent.isEmpty())
        state.SkipWithError("went to the line");
    benchmark::DoNotOptimize(sink.received);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ReferenceLinePass);
BENCHMARK(BM_FrameHandlerRecordedLine);
BENCHMARK(BM_ReferenceRequest);
BENCHMARK(BM_RequestAnsweredByDevice);
BENCHMARK(BM_RequestAnsweredFromText);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As in the program: debug lines are off.
    QsLogging::Logger::instance().setLoggingLevel(QsLogging::WarnLevel);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary:\n");
    const BenchSummary::Result* lineRef = summary.find("BM_ReferenceLinePass");
    const BenchSummary::Result* line = summary.find("BM_FrameHandlerRecordedLine");
    if (lineRef && line && line->bytesPerSecond > 0)
        std::printf("  frame handler  %8.1f MB/s  (reference pass %8.1f MB/s, x%.1f slower)\n",
                    line->bytesPerSecond / 1e6, lineRef->bytesPerSecond / 1e6,
                    lineRef->bytesPerSecond / line->bytesPerSecond);
    const BenchSummary::Result* reqRef = summary.find("BM_ReferenceRequest");
    if (!reqRef || reqRef->cpuNsPerCall <= 0)
        return 0;
    for (const char* name : {"BM_RequestAnsweredByDevice", "BM_RequestAnsweredFromText"}) {
        if (const BenchSummary::Result* r = summary.find(name))
            std::printf("  %-28s %8.1f ns CPU per request  x%.1f the reference (%.1f ns)\n",
                        name + 3, r->cpuNsPerCall, r->cpuNsPerCall / reqRef->cpuNsPerCall,
                        reqRef->cpuNsPerCall);
    }
    return 0;
}
