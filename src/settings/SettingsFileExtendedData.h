#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The extended data of a settings file: what a device keeps beside its
// settings, its trends above all. A file read keeps the file's own text of
// it, checked, and parses it only when it is asked for: parsed, a device's
// trend points take six to seven times their text, one container each, and
// a file is mostly read to show or apply its settings.
class SettingsFileExtendedData
{
public:
    SettingsFileExtendedData() = default;
    // Not explicit: it stands where the file kept a plain object.
    SettingsFileExtendedData(const QJsonObject& object) : mObject(object) {}

    // Takes the extended data out of a settings file's JSON `text`: the
    // member's value becomes {} in `text` and its own text is returned, so
    // that the rest parses without it. Empty, with `text` untouched, when
    // the text is not plainly one object with one such member whose value
    // is sound JSON: the caller then parses the whole text, as it would
    // anyway, and the document decides.
    static SettingsFileExtendedData takeFrom(QByteArray& text, bool* taken);

    // The extended data a page hands over with a save: a JSON object, a map
    // or anything that converts to one. Empty when there is none; `unreadable`
    // then says whether something was given that is no object.
    static QJsonObject fromPage(const QVariant& value, bool* unreadable);

    bool isEmpty() const { return mText.isEmpty() && mObject.isEmpty(); }
    // Parsed from the held text at each call; the callers keep what they need.
    QJsonObject object() const;
    // Not explicit either, for the readers of that plain object.
    operator QJsonObject() const { return object(); }
    QJsonValue value(const QString& key) const { return object().value(key); }
    bool operator==(const SettingsFileExtendedData& other) const
    {
        return object() == other.object();
    }

private:
    QJsonObject mObject;
    QByteArray mText;
};
