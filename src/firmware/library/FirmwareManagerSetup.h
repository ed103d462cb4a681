#pragma once

#include "firmware/library/DownloadManager.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QSslConfiguration>

#include <optional>

class QObject;
class Reachability;

// What a firmware manager is built on; tests give their own folder and
// program version.
struct FirmwareManagerSetup
{
    // The program's local data folder; empty: the platform's.
    QString dataFolder;
    // The program version that seeds the library; 0: this program's.
    quint32 appVersion = 0;
    int firstRequestDelayMs = 15000;
    // The feed's REST base; empty: the feed is never asked.
    QUrl feedBase;
    // The trust of feed and downloads; tests add their own authority. Empty:
    // the system's, taken when the first request goes out, so that loading the
    // TLS library is not the program's start-up cost.
    std::optional<QSslConfiguration> sslConfiguration;
    // A test server's host that may serve plain http.
    QString plainHttpHost;
    DownloadManager::Limits downloadLimits;
    // Null: the platform's. Must outlive the manager.
    Reachability* reachability = nullptr;
    // Answers getIncludedFirmwareFolderList(QList<quint16>) with the folder of
    // each product; lives on the GUI thread. Null: no product has a folder.
    QObject* productTable = nullptr;
    // The folder beside the program whose files the update finders offer as
    // well; the library lists them where it lists an offer. Empty: none.
    QString programFolder;
};
