#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// Turns the number of an inverter/charger's bus error item into the text the
// device pages show; codes without a text of their own get a general one.
class KxbusError : public QObject
{
    Q_OBJECT

public:
    explicit KxbusError(QObject* parent = nullptr);

    // "#<code> " followed by the translated text.
    Q_INVOKABLE QString getDescription(int errorNumber) const;
};
