#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

// What a bus service shows when no bus stands behind it: the item values and
// the settings (value, min, max, default) of a JSON file, and how long a
// write takes to come back. It only ever serves tests and pictures; the bus
// service enters it on an explicit switch alone.
//
//   {"echoDelayMs": 300, "answerDelayMs": 2000,
//    "items": {"/ProductId": "0x2612", "/Ac/Out/L1/V": 230},
//    "settings": {"/Mode": {"value": 3, "min": 1, "max": 4, "default": 3}}}
//
// The items and settings appear "answerDelayMs" after the service (the
// units answering late); the interface's own items at once. Numbers may be
// written as "0x" texts; every other text stays a text.
class KxbusScenario
{
public:
    struct Setting
    {
        QVariant value;
        QVariant min;
        QVariant max;
        QVariant defaultValue;
    };

    // False with a reason, nothing kept, for a file that is not such an object.
    bool load(const QByteArray& json, QString* error);

    int echoDelayMs() const { return mEchoDelayMs; }
    int answerDelayMs() const { return mAnswerDelayMs; }
    const QHash<QString, QVariant>& items() const { return mItems; }
    const QHash<QString, Setting>& settings() const { return mSettings; }
    // Whether a setting takes `value`: a number within its min and max.
    bool accepts(const QString& path, const QVariant& value) const;

    static constexpr int MaxEchoDelayMs = 60000;

private:
    int mEchoDelayMs = 0;
    int mAnswerDelayMs = 0;
    QHash<QString, QVariant> mItems;
    QHash<QString, Setting> mSettings;
};
