#pragma once

#include "settings/AppVersion.h"
#include "settings/SettingsFileExtendedData.h"
#include "settings/SettingsValues.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

// One settings file: a template (which settings a product family has, per
// product id and firmware window), a demo file or a file saved from a device
// (item path -> value). The settings manager makes one per operation, reads
// or fills it, asks the filters and drops it. The members are read directly.
class SettingsFile : public QObject
{
    Q_OBJECT

public:
    struct Setting
    {
        QString path; // pattern markers removed
        QString label;
        QString capability;
        QVariant defaultValue;
        QVariant max;
        QVariant min;
        // Values the setting takes beyond its range: a register's
        // not-available pattern that the device also uses as a setting (a
        // relay mode 255, manual).
        QVariantList values;
        QList<uint> productIds;         // empty: every product of the file
        kx::AppVersion minFwVersion{0}; // 0: no limit
        kx::AppVersion maxFwVersion{0}; // 0: no limit
        bool isRegEx = false;
    };

    struct Capability
    {
        QString path;
        QString label;
        QList<uint> productIds;
        kx::AppVersion minFwVersion{0}; // 0 or unset: no limit
    };

    // `path` is a local path, a resource path or a URL; its path part is kept.
    explicit SettingsFile(const QString& path, QObject* parent = nullptr);
    ~SettingsFile() override;

    // A file (or its unpacked content) larger than this is refused before it
    // is parsed: settings with a device's trends stay far below it, and
    // parsed, such a file takes several times its size.
    static constexpr qsizetype MaxFileBytes = qsizetype(64) << 20;

    // False also for a file over MaxFileBytes, which sets `tooLarge`.
    bool readFile();
    // The size of the file at `path` (as the constructor takes it); -1 when
    // there is none.
    static qint64 sizeOnDisk(const QString& path);
    // Reads from bytes already in memory (container or plain JSON); readFile()
    // is this over the file's content.
    bool readFromBytes(const QByteArray& bytes);
    // Writes the file whole or not at all; `error` gets the system's reason.
    bool saveFile(QString* error = nullptr) const;
    // The JSON document saveFile() writes (before packing).
    QByteArray toJson() const;
    // The same document handed to `sink` piece by piece.
    void writeJson(const std::function<void(QByteArrayView)>& sink) const;

    void insertData(const QString& path, const QVariant& value);
    void addExtendedData(const QJsonObject& object);

    // Empty, with `ok` false, when an id is above 0xFFFF or the value
    // expands past what one file may hold.
    static QList<uint> jsonToPidList(const QJsonValue& value, bool* ok = nullptr);
    static QString toHexString(int value);
    static int versionToHexTC(const QString& text);
    static int intAppVersion(const QString& text);
    // PINs, keys and passwords: never written into a file that leaves the
    // device, whoever asks for it.
    static bool isSecretPath(const QString& path);
    // A value that carries passwords inside it as it goes into a file:
    // the passwords blanked, the rest kept. Other values pass unchanged.
    static QVariant withoutInnerSecrets(const QString& path, const QVariant& value);
    // The same value as read back from a file, to be applied to a device
    // that holds `current`: each blanked password takes the device's own
    // again (a saved network by its id and name), so that applying a file
    // never wipes them. Other values pass unchanged.
    static QVariant withInnerSecretsKept(const QString& path, const QVariant& fromFile,
                                         const QVariant& current);

    // Filters of the template's settings for one device.
    QHash<QString, const Capability*> getFilteredCapabilities(kx::AppVersion productVersion,
                                                              uint productId) const;
    // Capabilities that this file's data reports as present.
    QList<Capability> getReportedCapabilities() const;
    QList<const Setting*> getFilteredSettings(kx::AppVersion productVersion,
                                              kx::AppVersion sourceVersion, uint productId,
                                              const QList<Capability>& reportedCapabilities);
    bool isRegExSetting(const QString& path) const;
    // The pattern of a template path marked as a regular expression (stored
    // with plain slashes).
    static QRegularExpression pathPattern(const QString& path);
    // A value of `data` that holds nothing: JSON's null, as a save writes an
    // item that had no value.
    static bool isNullValue(const QVariant& value);

    // Items of every device service that files, templates and demo devices use.
    static const QString productIdPath;
    static const QString firmwareVersionPath;

    QString filePath;
    QList<uint> productIds;
    QString appName;
    QString appVersion;
    QString description;
    kx::AppVersion minFwVersion;
    kx::AppVersion maxFwVersion;
    int structureVersion = 0;
    int currentAppVersion = 0;
    int fileAppVersion = 0;
    SettingsValues data;
    kx::AppVersion dataFwVersion;
    std::vector<std::unique_ptr<Setting>> settings;
    QHash<QString, const Setting*> settingsByPath;
    std::vector<std::unique_ptr<Capability>> capabilities;
    SettingsFileExtendedData extendedData;
    QStringList missingSettings;
    // Set by readFile() when the file is over MaxFileBytes.
    bool tooLarge = false;

private:
    // The JSON text of `value` as the document writes it two levels deep
    // (`indented`), or in one line.
    static QByteArray indentedJson(const QJsonValue& value, bool indented);
    // Takes the text to free it as soon as it is parsed.
    bool parse(QByteArray content);
};
