#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>

// Source of random bytes for the script library: keys and network ids that
// pages generate must not be guessable, and the script engine offers only a
// non-cryptographic Math.random. Stateless; one instance per QML engine.
class RandomBytes : public QObject
{
    Q_OBJECT

public:
    explicit RandomBytes(QObject* parent = nullptr);

    // Makes the singleton "RandomBytes" of the module
    // "com.tamselo.bytearrayhelper" 1.0, which the script library imports.
    // Call before the first QML file is loaded.
    static void registerQmlSingleton();

    // `count` bytes, each uniform in 0..254 from the operating system's
    // secure source. 0xFF is left out because a byte array of 0xFF means "not
    // set" on the devices. A count of 0 or less gives an empty array.
    Q_INVOKABLE QByteArray generate(int count) const;
    // `count` decimal digits, each uniform in 0..9 from the same source: a
    // password the user is offered must not be guessable either. A count of 0
    // or less gives the empty text.
    Q_INVOKABLE QString digits(int count) const;
};
