#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The loopback console server's reading of one HTTP request head and of the
// path it asks for. Pure functions, so that outside bytes can be fuzzed.
namespace guiv2http {

struct RequestHead
{
    QByteArray method; // upper case
    QByteArray path;   // the target without its query, not percent-decoded
    QByteArray host;   // the first Host header, trimmed; empty when missing
    int hostLines = 0; // how many Host headers came: more than one is a bad request
    QByteArray origin; // the Origin header, trimmed; empty when missing
    QByteArray cookie; // every Cookie header, joined by "; "
    bool websocketUpgrade = false;
    QStringList subprotocols; // offered, in order
};

// `block` is the header block without the blank line that ends it.
RequestHead parseHead(const QByteArray& block);

// Whether the Cookie header text holds the pair name=value exactly.
bool hasCookie(const QByteArray& cookieHeader, const QByteArray& name, const QByteArray& value);

struct Resolved
{
    int status = 404;  // 200: `file` is the one to look for; else 403 or 404
    QString file;      // absolute path below the root
    QString typedPath; // the request path whose ending picks the content type
};

// Resolves a request path against the root folder by name: only paths below
// "/" + prefix are served, and none that climbs out of the root. Where a
// symbolic link leads is for readInside to check, on the file it opened.
Resolved resolve(const QString& root, const QString& prefix, const QByteArray& path);

struct Opened
{
    int status = 404; // 200: `body` holds the file; 403 outside the root; else 404
    QByteArray body;
};

// Reads `file` when what opening it reached is a regular file below
// `realRoot` (a canonical path) once every link was followed: the check is
// made on the opened file, so a link changed meanwhile cannot lead out, and
// a FIFO or a device is never opened for reading.
Opened readInside(const QString& realRoot, const QString& file);

QByteArray contentType(const QString& path);

} // namespace guiv2http
