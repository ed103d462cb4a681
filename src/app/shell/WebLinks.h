#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// The one way out to the desktop's browser for the pages' web links (the
// script library's link functions check and complete them, then hand them
// here). A link the desktop does not take, because no browser could be
// started, is announced: the window says where the page is, whichever page
// or dialog the link was on. One instance per QML engine.
class WebLinks : public QObject
{
    Q_OBJECT

public:
    explicit WebLinks(QObject* parent = nullptr);

    // Makes the singleton "WebLinks" of the module
    // "com.tamselo.bytearrayhelper" 1.0, which the script library imports.
    // Call before the first QML file is loaded.
    static void registerQmlSingleton();

    // True when the desktop took `address`. An address that is no http or
    // https page is not handed over (false, and nothing is announced); one
    // that the desktop refused is announced with notOpened().
    Q_INVOKABLE bool open(const QString& address);

signals:
    void notOpened(const QString& address);
};
