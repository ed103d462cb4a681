// A debug line of the serial driver through the program's message handler
// into the support-log buffer, beside the same line formatted by Qt's own
// message formatter with the handler's pattern and kept as a QString, as
// lines were kept before; and the heap the buffer holds for 100,000 such
// lines either way, beside the bytes of their text.
#include "app/log/LogHandler.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QQueue>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

Q_LOGGING_CATEGORY(lcBench, "kx.transport.serial")

const char kPattern[] = "%{if-debug}DEBUG%{endif}%{if-info}INFO %{endif}%{if-warning}WARN %{endif}"
                        "%{if-critical}CRIT %{endif}%{if-fatal}FATAL%{endif} "
                        "%{time yyyy-MM-ddTHH:mm:ss.zzz} "
                        "%{if-category}%{category}: %{endif}%{message}";

const QString kText = QStringLiteral("[QTKXDS] On /dev/ttyUSB0 received: VPV\\t35210\\r");

constexpr int kLines = 100000;

size_t heapInUse()
{
    return mallinfo2().uordblks;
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
