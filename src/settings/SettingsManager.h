#pragma once

#include "KxQItems.h"

#include <QtCore/QDirIterator>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class KxQItem;

// The back end of settings files on the item tree: which products have a
// settings template, and demo devices built from settings files. It never
// talks to a transport; everything goes through the items of a service.
// The window run keeps one on the tree's root; pages may make their own.
class SettingsManager : public QObject
{
    Q_OBJECT

public:
    // The numbers travel to the pages as the argument of error().
    enum Error {
        NoError = 0,
        WrongProduct = 1,
        InvalidFile = 2,
        RestoreFailed = 3,
        FileAppVersionIsOlder = 4,
        FileAppVersionIsNewer = 5,
        FileFwNewerThanProduct = 6,
        FileFwNewerThanBuiltin = 7,
        SettingsDefinitionNotFound = 8,
        UnexpectedNumberOfDevices = 9,
    };
    Q_ENUM(Error)

    // A folder the template scan walks.
    struct PathInfo
    {
        QString path;
        bool recursive = false;
        QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags;
    };

    explicit SettingsManager(KxQItem* root = KxQItems::getRoot(), QObject* parent = nullptr);
    ~SettingsManager() override;

    // Builds a demo device from the settings file at `path` (a local or a
    // resource path) and returns its service uid; empty, with error(), when
    // the file is refused. `pid` 0 takes the file's first product id.
    Q_INVOKABLE QString createFakeTarget(const QString& path, int pid = 0);
    // The file's "description" and its "prodIds" (decimal, joined by ",";
    // empty when the file cannot be read), without building anything.
    Q_INVOKABLE QVariantMap settingsInfo(const QString& path) const;
    // The rich-text user message of an Error code.
    Q_INVOKABLE QString errorDescription(int error) const;
    // The extended data of the last demo file that carried any.
    Q_INVOKABLE QJsonObject getExtendedData() const;

signals:
    void error(int error);

private:
    void loadDefaultSettingsFiles();
    void getItemTypes(const QString& registerFile, const QString& itemListFile);
    // A value for an item of a demo device; byte-array items keep base64 in
    // files and bytes in the tree.
    QVariant itemValue(const QString& path, const QVariant& value) const;

    KxQItem* mRoot;
    QHash<uint, QString> mTemplates;
    QList<PathInfo> mTemplateFolders;
    QHash<QString, QString> mItemTypes;
    QJsonObject mExtendedData;
};
