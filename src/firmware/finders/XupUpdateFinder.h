#pragma once

#include "firmware/finders/UpdateFinderBase.h"
#include "firmware/formats/XupFile.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>

#include <string>
#include <vector>

// The table of indexed .xup files and the rule that picks one for a device:
// the newest release for its product that is newer than its firmware.
class XupUpdateFinder : public UpdateFinderBase
{
public:
    struct XupFileInfo
    {
        std::string fileName;
        kx::AppVersion appVersion;
        kx::ProdId productId;
        std::vector<quint8> instances;
        // Why the file could not be read (a code of Xup::Code); 0 when it was.
        quint16 readResult = 0;
    };

    struct UpdateInfo
    {
        bool updateAvailable = false;
        bool mandatory = false;
        std::string fileName;
        kx::AppVersion appVersion;
        std::vector<quint8> instances;
    };

    XupUpdateFinder() = default;
    virtual ~XupUpdateFinder() = default;

    bool findUpdate(const DeviceInfo& device, UpdateInfo& info) const;
    virtual Xup::Result loadFile(const std::string& path, XupFile& file) const;

protected:
    void replaceTable(QList<XupFileInfo> table);

private:
    mutable QMutex tableLock;
    QList<XupFileInfo> files;
};

// The finder the application uses: indexes folders through the Qt file
// layer (resource paths included) and describes single files to QML.
class XupUpdateFinder_Qt : public QObject, public XupUpdateFinder
{
    Q_OBJECT
public:
    explicit XupUpdateFinder_Qt(QObject* parent = nullptr);

    void setPathInfos(const QList<PathInfo>& pathInfos);
    Q_INVOKABLE QVariantMap firmwareInfo(QString fileName);
    Xup::Result loadFile(const std::string& path, XupFile& file) const override;

    static XupFileInfo readFile(const QString& fileName);
};
