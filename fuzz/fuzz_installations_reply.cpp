// Feeds arbitrary bytes to the reader of the portal's installations reply and
// sorts what it keeps, as the installation list does.
// Invariants: only gateway records are kept, sorting keeps every record, the
// order is favourites first and then by name, and each index position names
// a record that carries that key.

#include "gateway/MqttController.h"

#include <QtCore/QJsonObject>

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

int favorite(const QJsonValue& record)
{
    return record.toObject().value(QLatin1String("favorite")).toVariant().toInt();
}

QString text(const QJsonValue& record, const char* key)
{
    return record.toObject().value(QLatin1String(key)).toVariant().toString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonArray accepted = MqttController::acceptedInstallations(body);
    for (const QJsonValue& record : accepted)
        check(record.isObject() && !record.toObject().value(QLatin1String("type")).isNull(),
              "kept records are objects with a type");

    QHash<QString, int> portalIds;
    QHash<QString, int> sites;
    const QJsonArray sorted = MqttController::sortedRecords(accepted, &portalIds, &sites);
    check(sorted.size() == accepted.size(), "sorting keeps every record");
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const int before = favorite(sorted.at(i - 1));
        const int after = favorite(sorted.at(i));
        check(before >= after, "favourites first");
        if (before == after)
            check(sorted.at(i - 1)
                          .toObject()
                          .value(QLatin1String("name"))
                          .toString()
                          .compare(sorted.at(i).toObject().value(QLatin1String("name")).toString(),
                                   Qt::CaseInsensitive) <= 0,
                  "then by name");
    }
    for (auto it = sites.cbegin(); it != sites.cend(); ++it)
        check(it.value() >= 0 && it.value() < sorted.size() &&
                  text(sorted.at(it.value()), "idSite") == it.key(),
              "installation id index");
    for (auto it = portalIds.cbegin(); it != portalIds.cend(); ++it)
        check(it.value() >= 0 && it.value() < sorted.size() &&
                  sorted.at(it.value()).toObject().value(QLatin1String("identifier")).toString() ==
                      it.key(),
              "portal id index");
    return 0;
}
