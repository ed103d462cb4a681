// A debug line of the serial driver through the program's message handler
// into the support-log buffer, beside the same line formatted by Qt's own
// message formatter with the handler's pattern and kept as a QString, as
// lines were kept before; and the heap the buffer holds for 100,000 such
// lines either way, beside the bytes of their text; and the buffer's heap
// for the lines an idle solar charger gives, beside their text.
#include "app/log/LogHandler.h"
#include "app/log/LogLineBuffer.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>

#include <benchmark/benchmark.h>

#include <iterator>
#include <malloc.h>

namespace {

Q_LOGGING_CATEGORY(lcBench, "kx.transport.serial")

const char kPattern[] = "%{if-debug}DEBUG%{endif}%{if-info}INFO %{endif}%{if-warning}WARN %{endif}"
                        "%{if-critical}CRIT %{endif}%{if-fatal}FATAL%{endif} "
                        "%{time yyyy-MM-ddTHH:mm:ss.zzz} "
                        "%{if-category}%{category}: %{endif}%{message}";

const QString kText = QStringLiteral("[QTKXDS] On /dev/ttyUSB0 received: VPV\\t35210\\r");

constexpr int kLines = 100000;

// Large allocations (the list of line lengths) are mappings of their own,
// which the allocator counts apart.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// First, while the handler's buffer is still empty.
void BM_Buffer_Handler(benchmark::State& state)
{
    LogHandler::instance();
    for (auto _ : state) {
        const size_t before = heapInUse();
        for (int i = 0; i < kLines; ++i)
            qCDebug(lcBench).noquote() << kText;
        state.counters["heap_mb"] = double(heapInUse() - before) / 1e6;
    }
}
BENCHMARK(BM_Buffer_Handler)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Buffer_QtFormatter(benchmark::State& state)
{
    const QMessageLogContext context(nullptr, 0, nullptr, "kx.transport.serial");
    for (auto _ : state) {
        const size_t before = heapInUse();
        QQueue<QString> queue;
        queue.reserve(kLines);
        for (int i = 0; i < kLines; ++i)
            queue.enqueue(qFormatLogMessage(QtDebugMsg, context, kText));
        state.counters["heap_mb"] = double(heapInUse() - before) / 1e6;
        state.counters["text_mb"] = double(queue.constFirst().toUtf8().size()) * kLines / 1e6;
    }
}
BENCHMARK(BM_Buffer_QtFormatter)->Iterations(1)->Unit(benchmark::kMillisecond);

// One line of the serial driver for each field of the charger's text frame,
// once a second: the same labels in turn, most values steady, the voltages
// and power moving. The bench line above, the same every time, compresses
// far better than these.
QByteArray chargerLine(int n)
{
    static const char* const kFields[] = {"PID", "FW",  "SER#", "V",   "I",    "VPV",
                                          "PPV", "CS",  "MPPT", "OR",  "ERR",  "LOAD",
                                          "IL",  "H19", "H20",  "H21", "HSDS", "H23"};
    constexpr int kCount = int(std::size(kFields));
    const int second = n / kCount;
    const int field = n % kCount;
    const int ms = field * 3 + (second * 7) % 40;
    const qint64 moving = 12000 + (qint64(n) * 2654435761u) % 2400;
    const QByteArray value =
        field >= 3 && field <= 6 ? QByteArray::number(moving) : QByteArray::number(field * 13);
    return "DEBUG 2026-12-20T" + QTime(4, 0).addSecs(second).toString("HH:mm:ss").toLatin1() + '.' +
           QByteArray::number(ms).rightJustified(3, '0') +
           " kx.transport.serial: [QTKXDS] On /dev/ttyUSB0 received: " + kFields[field] + "\\t" +
           value + "\\r";
}

void BM_Buffer_ChargerLines(benchmark::State& state)
{
    QList<QByteArray> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.append(chargerLine(i));
    for (auto _ : state) {
        const size_t before = heapInUse();
        LogLineBuffer buffer(LogHandler::MaxLogLines, LogHandler::MaxLogBytes);
        for (const QByteArray& line : std::as_const(lines))
            buffer.append(line);
        state.counters["heap_mb"] = double(heapInUse() - before) / 1e6;
        state.counters["text_mb"] = double(buffer.textBytes()) / 1e6;
        state.counters["lines"] = double(buffer.lineCount());
    }
}
BENCHMARK(BM_Buffer_ChargerLines)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Line_Handler(benchmark::State& state)
{
    LogHandler::instance();
    for (auto _ : state)
        qCDebug(lcBench).noquote() << kText;
}
BENCHMARK(BM_Line_Handler);

// The former way: Qt's formatter, whose time field converts to local time
// for every line, and a queue of QString.
void BM_Line_QtFormatter(benchmark::State& state)
{
    const QMessageLogContext context(nullptr, 0, nullptr, "kx.transport.serial");
    QQueue<QString> queue;
    for (auto _ : state) {
        if (queue.size() >= kLines)
            queue.dequeue();
        queue.enqueue(qFormatLogMessage(QtDebugMsg, context, kText));
    }
}
BENCHMARK(BM_Line_QtFormatter);

} // namespace

int main(int argc, char** argv)
{
    // The handler's event log goes to a folder of its own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    // Before the handler: it keeps the pattern Qt then uses for both.
    qSetMessagePattern(QString::fromLatin1(kPattern));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
