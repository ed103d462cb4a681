#pragma once

#include "firmware/formats/ProdId.h"
#include "settings/AppVersion.h"

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

// The table of minimum firmware versions per product range: below
// minVersion an update is mandatory, below minVersionSettings the settings
// are not offered, and unwanted versions must be replaced even when new
// enough. Loaded from minFwVersions.json; the first row whose range holds
// a product answers for it.
class MinimumFirmwareVersionReader : public QObject
{
    Q_OBJECT
public:
    using VersionPair = QPair<kx::AppVersion, kx::AppVersion>;

    struct MinimalVersion
    {
        quint16 prodIdFrom = 0;
        quint16 prodIdTo = 0;
        kx::AppVersion minVersion;
        kx::AppVersion minVersionSettings;
        QList<VersionPair> unwantedVersions;
        // The numbers as the file writes them, for the firmware library.
        quint32 minVersionNumber = 0;
        quint32 minVersionSettingsNumber = 0;

        bool isUnwantedVersion(kx::AppVersion version) const;
    };

    struct MinimalFwVersionData
    {
        quint32 minVersion = 0;
        quint32 minVersionSettings = 0;
        QList<VersionPair> unwantedVersions;
    };

    static constexpr const char* BuiltInPath = ":/res/json/minFwVersions.json";
    // The file's keys; the firmware library regenerates the same file.
    static constexpr const char* KeyRows = "minimalVersions";
    static constexpr const char* KeyRemark = "remark";
    static constexpr const char* KeyProductId = "productId";
    static constexpr const char* KeyMinVersion = "minVersion";
    static constexpr const char* KeyMinVersionSettings = "minVersionSettings";
    static constexpr const char* KeyUnwantedVersions = "unwantedVersions";

    explicit MinimumFirmwareVersionReader(QObject* parent = nullptr);

    QStringList init(const QString& path);
    QStringList init(const QJsonArray& minimalVersions);

    static VersionPair parseUnwantedVersionsString(const QString& text);

    Q_INVOKABLE bool isUpdateMandatory(kx::ProdId productId, kx::AppVersion appVersion) const;
    Q_INVOKABLE quint32 minimalFwVersion(kx::ProdId productId) const;
    Q_INVOKABLE bool settingsAllowed(int productId, int appVersion) const;
    bool isSettingsAvailable(kx::ProdId productId, kx::AppVersion appVersion) const;
    std::optional<MinimalFwVersionData> getMinimalFwVersionData(kx::ProdId productId) const;
    // A copy of the table, in file order.
    QList<MinimalVersion> rows() const;

private:
    const MinimalVersion* row(quint16 productId) const;

    mutable QMutex mMutex;
    QList<MinimalVersion> mRows;
};

// A "low:high" text split at its first colon; a text without one, or that
// starts with one, stands for both halves.
std::pair<QString, QString> splitRange(const QString& text);
