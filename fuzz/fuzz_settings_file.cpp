// Reads mutated settings files (plain JSON or the compressed container) and
// runs every query a settings file answers: the filters for a few products
// and firmware versions, the reported capabilities, the pattern lookup, and
// a save of what was read. Ranges of product ids and stated container
// lengths are the inputs that could make a reader loop or allocate without
// end; both must stay bounded here. The extended data, kept as text and
// checked in pieces, must read as the document reads them from the whole
// text, and a text the document refuses must be refused.

#include "settings/CompressedFile.h"
#include "settings/SettingsFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    SettingsFile file(QStringLiteral("fuzz.vozo"));
    const bool read = file.readFromBytes(input);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(CompressedFile::unpack(input), &error);
    if (read && error.error != QJsonParseError::NoError)
        std::abort();
    if (!read)
        return 0;
    if (file.extendedData.object() !=
        document.object().value(QLatin1String("extendedData")).toObject())
        std::abort();

    const QList<SettingsFile::Capability> reported = file.getReportedCapabilities();
    const uint products[] = {0u, file.productIds.constFirst(), 0xA389u, 0xFFFFFFFFu};
    const kx::AppVersion versions[] = {kx::AppVersion(0), kx::AppVersion(0x0161FF),
                                       kx::AppVersion(0x1161FF), kx::AppVersion(),
                                       file.maxFwVersion};
    for (uint product : products) {
        for (kx::AppVersion version : versions) {
            file.getFilteredCapabilities(version, product);
            const auto settings =
                file.getFilteredSettings(version, file.dataFwVersion, product, reported);
            for (const SettingsFile::Setting* setting : settings)
                file.isRegExSetting(setting->path);
        }
    }
    SettingsFile::versionToHexTC(file.appVersion);
    SettingsFile::intAppVersion(file.appVersion);
    file.toJson();
    return 0;
}
