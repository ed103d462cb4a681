#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// Turns the error number of a charger's error register (solar and AC
// chargers, DC-DC converters, inverters, battery management, EV charging and
// the history views) into the text the device pages show.
class ChargerError : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        qint32 code;
        const char* text; // untranslated; looked up in the "ChargerError" context
    };
    static const Row errors[91];

    explicit ChargerError(QObject* parent = nullptr);

    Q_INVOKABLE QString description(int error) const;

    // "#<code> " followed by the translated text; a code without a text keeps
    // only the number part so that the page still shows something useful.
    static QString getDescription(int error);
};
