#pragma once

#include <QtCore/QObject>
#include <QtNetwork/QNetworkInformation>

// Whether the machine is online, as the download manager asks it. The
// platform's network-information backend answers where one loads; where
// none does (as on build machines) the value stays unknown and never
// changes. Tests set the value themselves.
class Reachability : public QObject
{
    Q_OBJECT
public:
    using Value = QNetworkInformation::Reachability;

    explicit Reachability(QObject* parent = nullptr) : QObject(parent) {}

    // False when nothing reports reachability: the downloads then never
    // pause.
    bool available() const { return mAvailable; }
    Value value() const { return mValue; }
    void set(Value value)
    {
        mAvailable = true;
        if (value == mValue)
            return;
        mValue = value;
        emit changed(value);
    }

    // Follows the platform's backend when one loads.
    static Reachability* fromSystem(QObject* parent);

signals:
    void changed(Reachability::Value value);

private:
    bool mAvailable = false;
    Value mValue = Value::Unknown;
};
