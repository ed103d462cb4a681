/*
 * Draws bytes and decimal digits for QML from the system's random generator, and registers the
 * singleton through which pages call both.
 */
#include "app/shell/RandomBytes.h"

#include "platform/version/TcQmlModules.h"

#include <QtCore/QRandomGenerator>
#include <QtQml/QQmlEngine>

RandomBytes::RandomBytes(QObject* parent) : QObject(parent) {}

void RandomBytes::registerQmlSingleton()
{
    // The engine owns the instance it asks for.
    qmlRegisterSingletonType<RandomBytes>(
        TcQmlModule::kByteArrayHelper, 1, 0, "RandomBytes",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new RandomBytes; });
}

QByteArray RandomBytes::generate(int count) const
{
    if (count <= 0)
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator* rng = QRandomGenerator::system();
    // The bound is exclusive, so bounded(0xFF) yields at most 0xFE. The array starts
    // uninitialised, so the loop has to write each byte.
    for (char& byte : bytes)
        byte = static_cast<char>(rng->bounded(0xFF));
    return bytes;
}

QString RandomBytes::digits(int count) const
{
    QString text;
    QRandomGenerator* rng = QRandomGenerator::system();
    // A drawn 7 becomes u'0' + 7, the character '7'.
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'0' + rng->bounded(10)));
    return text;
}
