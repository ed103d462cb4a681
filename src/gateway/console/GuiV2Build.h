#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What a gateway console build is made of, and the checks that a build's
// name and module pass before anything of them reaches the disk.
namespace guiv2 {

inline constexpr char kModuleName[] = "orlin-gui-v2.wasm";
inline constexpr char kCompressedModuleName[] = "orlin-gui-v2.wasm.gz";
inline constexpr char kDigestFileName[] = "orlin-gui-v2.wasm.sha256";
inline constexpr char kSizeFileName[] = "orlin-gui-v2.wasm.size";
inline constexpr char kIndexPage[] = "index.html";

// Files a build cannot do without, and those it may lack.
QStringList criticalAssets();
QStringList optionalAssets();

// The digest in a digest file: the body trimmed and cut at its first white
// space ("<digest>  <file name>\n" gives the digest).
QString digestFromBody(const QByteArray& body);

// A build's name comes from outside and becomes a folder name: only a
// SHA-256 digest in hexadecimal is taken, which also rules out "", "..",
// and anything holding a separator.
bool isUsableVersion(const QString& version);

// Whether a module's bytes hash to the digest that names the build. The
// digest is of the plain module; a compressed module (gzip) is inflated on
// the fly, never beyond kMaxModuleBytes.
inline constexpr qint64 kMaxModuleBytes = qint64(512) * 1024 * 1024;
bool moduleMatches(const QByteArray& body, bool compressed, const QString& digest);

} // namespace guiv2
