#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QQmlApplicationEngine;

// Lets QML inject a key press into the application window as if the user had
// pressed the key (pages use it to trigger the Back handling).
class KeyEmitter : public QObject
{
    Q_OBJECT

public:
    explicit KeyEmitter(QQmlApplicationEngine* engine, QObject* parent = nullptr);

    // Posts a press, no release, to the engine's first root object; the event
    // text is the key code in decimal digits, which the pages' key handlers
    // rely on. Nothing is posted while the engine has no root object.
    Q_INVOKABLE void simulateKey(int keyName);

private:
    QPointer<QQmlApplicationEngine> mEngine;
};
