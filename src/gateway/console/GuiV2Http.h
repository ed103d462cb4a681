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
    QByteArray host;   // the Host header, trimmed; empty when missing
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

// Resolves a request path against the root folder: only paths below "/" +
// prefix are served, and nothing outside the root ever is, by name nor by
// where a symbolic link in the root leads.
Resolved resolve(const QString& root, const QString& prefix, const QByteArray& path);

// Whether `file`, a path below `root`, still lies below it once every
// symbolic link is followed; true for a file that is not there.
bool staysInside(const QString& root, const QString& file);

QByteArray contentType(const QString& path);

} // namespace guiv2http
