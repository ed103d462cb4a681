#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// The text the firmware update page shows for the code of a failed .xup
// update: "X<code> - " and the translated user text.
class XupUpdaterError : public QObject
{
    Q_OBJECT
public:
    explicit XupUpdaterError(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString description(int error) const { return getDescription(error); }
    static QString getDescription(int error);
};
