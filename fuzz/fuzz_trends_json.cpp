// Reads mutated trends objects the two ways they reach the trends manager:
// as a backup file's content (first byte 0) and as the trends of a settings
// file handed over from a page (first byte 1), then builds the values and
// runs the queries the pages ask. Register counts, list lengths and reply
// sizes are what could make a build loop or allocate without end; they
// must stay bounded, and never more than eight trends may be held.

#include "fuzz/FuzzKit.h"
#include "platform/kxqitems/KxQItem.h"
#include "settings/CompressedFile.h"
#include "trends/TrendsManager.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);
    fuzzkit::app();
    if (size < 1)
        return 0;

    static KxQItem root;
    TrendsManager manager(&root);
    manager.setTrendsFolder(QString()); // never a file of its own
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] == 0) {
        if (manager.readBackup(CompressedFile::unpack(input)))
            manager.buildTrendsData();
    } else {
        manager.fromJson(QJsonDocument::fromJson(input).object().toVariantMap(),
                         QStringLiteral("fuzz"));
    }
    fuzzkit::check(manager.getNumberOfTrends() <= TrendsManager::kMaxTrends);

    manager.getJson();
    manager.getOldestTimestamp();
    manager.getLatestTimestamp();
    for (uint16_t reg : manager.getAvailableTrends()) {
        manager.getTrendDataAsSeries(reg);
        manager.getGaps(reg);
        manager.getValues(reg);
        manager.isaUncertainTimestamp(manager.getOldestTimestamp(reg), reg);
        const QStringList days = manager.getDaysWithValues(reg);
        for (int i = 0; i < days.size() && i < 3; ++i) {
            const QDate day = QDate::fromString(days.at(i), Qt::ISODate);
            manager.getHourlyAverages(reg, day, true);
            manager.getDailyMin(reg, day);
            manager.getDailyMax(reg, day);
        }
    }
    return 0;
}
