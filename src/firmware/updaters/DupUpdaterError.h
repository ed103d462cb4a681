#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// The text the firmware update page shows for the result code of a failed
// serial (.dup) update: "D<code> " and the translated text.
class DupUpdaterError : public QObject
{
    Q_OBJECT
public:
    explicit DupUpdaterError(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString description(int error) const { return getDescription(error); }
    static QString getDescription(int code);
};
