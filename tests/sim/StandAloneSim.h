#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

// What the simulators run on their own by test scripts share: the
// application ends its event loop on SIGTERM or SIGINT (noticed by a timer,
// since nothing else is safe in a handler), and a failure is one line on
// standard error under the simulator's name.
class StandAloneSim : public QObject
{
public:
    // Installs the handlers; `name` heads every failure line.
    explicit StandAloneSim(const QString& name);

    // Writes the failure and gives the exit code for it.
    int fail(const QString& why) const;

private:
    QString mName;
    QTimer mStopper;
};
