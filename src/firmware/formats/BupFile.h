#pragma once

#include "platform/filelimit/FirmwareFileLimit.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// A dotted hexadecimal version held in one number whose bytes, most
// significant first, are its parts; all bits set means unset.
template <typename T, int Parts, int Digits> struct BupVersion
{
    static constexpr T Unset = T((quint64(1) << (8 * Parts)) - 1);

    T value = Unset;

    bool isSet() const { return value != Unset; }
    static BupVersion parseVersion(const QString& text);
    QString str() const;
    // A device's version: a number without bits 16-23 is a two-part one.
    static BupVersion fromDevice(quint32 number);

    friend bool operator<(BupVersion a, BupVersion b) { return a.value < b.value; }
    friend bool operator==(BupVersion a, BupVersion b) { return a.value == b.value; }
};

using BupVersion3 = BupVersion<unsigned int, 3, 2>;
using BupVersion2 = BupVersion<unsigned short, 2, 2>;
using BupIds = QList<quint16>;

// One block of a .bup file: the windows and ids of the devices it is sent
// to, and its image.
class QIODevice;

class BupFileBlock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant firmwareSize READ firmwareSize NOTIFY firmwareChanged)
public:
    explicit BupFileBlock(QObject* parent) : QObject(parent) {}

    static BupIds toList(const QString& text, bool* ok = nullptr);
    QVariant firmwareSize() const { return qint64(firmware.size()); }

    BupVersion3 minBlVersion, maxBlVersion, minAppVersion, maxAppVersion;
    BupVersion2 minSdVersion, maxSdVersion;
    BupIds prodIds, groupIds;
    QByteArray firmware;

signals:
    void firmwareChanged();
};

// The firmware package of the Bluetooth devices: an XML document with the
// version it carries, the products and windows it is for, and its blocks;
// or an older raw .bin image whose version and ids are in its name.
class BupFile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString error READ errorName NOTIFY errorChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString appVersion READ appVersionText NOTIFY appVersionChanged)
    Q_PROPERTY(QString minBlVersion READ minBlVersionText NOTIFY minBlVersionChanged)
    Q_PROPERTY(QString maxBlVersion READ maxBlVersionText NOTIFY maxBlVersionChanged)
    Q_PROPERTY(QString minAppVersion READ minAppVersionText NOTIFY minAppVersionChanged)
    Q_PROPERTY(QString maxAppVersion READ maxAppVersionText NOTIFY maxAppVersionChanged)
    Q_PROPERTY(QString minSdVersion READ minSdVersionText NOTIFY minSdVersionChanged)
    Q_PROPERTY(QString maxSdVersion READ maxSdVersionText NOTIFY maxSdVersionChanged)
    Q_PROPERTY(QString prodIds READ prodIdsText NOTIFY prodIdsChanged)
    Q_PROPERTY(QString groupIds READ groupIdsText NOTIFY groupIdsChanged)
public:
    enum Error {
        NoError = 0,
        NotLoaded = 1,
        WrongFileExtension = 2,
        ReadError = 3,
        XmlError = 4,
        FormatError = 5,
        UnknownFormat = 6,
        WriteError = 7,
    };
    Q_ENUM(Error)

    static constexpr unsigned int FormatVersion = 0x010000;
    // Image bytes per "firmware" element: 160 characters of Base64.
    static constexpr int FirmwarePieceBytes = 120;
    // Far above any real package (a device's image is at most a few MiB): a
    // larger file is refused (ReadError) before it is read.
    static constexpr qint64 MaxFileBytes = firmwarefile::MaxBytes;

    explicit BupFile(QObject* parent = nullptr);

    void fromFile(const QString& fileName);
    // Loads `content` as the file `fileName` holds: the name's extension
    // picks the format, and a .bin image takes its version and ids from the
    // name.
    void fromData(const QString& fileName, const QByteArray& content);
    void fromBupData(const QByteArray& bytes);
    void clearAll();
    // Writes the model as a .bup file in the current format and loads that
    // file again, so the model is what a later reader will see.
    Q_INVOKABLE void saveFile(const QString& fileName);
    // Narrows the file's windows to what its blocks allow and adds the
    // blocks' ids to the file's; a file without blocks stays as it is.
    Q_INVOKABLE void adjust();

    static bool matches(BupVersion3 appVersion, BupVersion3 blVersion, BupVersion2 sdVersion,
                        quint16 productId, quint16 groupId, BupVersion3 minApp, BupVersion3 maxApp,
                        BupVersion3 minBl, BupVersion3 maxBl, BupVersion2 minSd, BupVersion2 maxSd,
                        const BupIds& prodIds, const BupIds& groupIds);
    static QString toString(const BupIds& ids);
    static void mergeLists(BupIds& into, const BupIds& from);

    Error error() const { return mError; }
    QString errorName() const;
    QString fileName() const { return mFileName; }
    QString appVersionText() const { return appVersion.str(); }
    QString minBlVersionText() const { return minBlVersion.str(); }
    QString maxBlVersionText() const { return maxBlVersion.str(); }
    QString minAppVersionText() const { return minAppVersion.str(); }
    QString maxAppVersionText() const { return maxAppVersion.str(); }
    QString minSdVersionText() const { return minSdVersion.str(); }
    QString maxSdVersionText() const { return maxSdVersion.str(); }
    QString prodIdsText() const { return toString(prodIds); }
    QString groupIdsText() const { return toString(groupIds); }
    QList<BupFileBlock*> blocks() const { return mBlocks; }

    BupVersion3 bupFormat, minBupVersion, appVersion;
    BupVersion3 minBlVersion, maxBlVersion, minAppVersion, maxAppVersion;
    BupVersion2 minSdVersion, maxSdVersion;
    BupIds prodIds, groupIds;

signals:
    void errorChanged(BupFile::Error error);
    void fileNameChanged();
    void appVersionChanged();
    void minBlVersionChanged();
    void maxBlVersionChanged();
    void minAppVersionChanged();
    void maxAppVersionChanged();
    void minSdVersionChanged();
    void maxSdVersionChanged();
    void prodIdsChanged();
    void groupIdsChanged();
    void blocksChanged();

private:
    void setError(Error error);
    void setFileName(const QString& name);
    void emitWindowsChanged();
    void loadLegacy(const QString& baseName, const QByteArray& content);
    void readBup(QIODevice& device);

    Error mError = NotLoaded;
    QString mFileName;
    QList<BupFileBlock*> mBlocks;
};
