#pragma once

#include <QtCore/QString>

// Hand-off of a URL-scheme link from a second start of the program to the
// instance that already runs, over a local socket in the temporary folder.
namespace LinkHandOff {

// "tamselo-connect://": links of the program's own URL scheme start with it.
inline constexpr char kSchemePrefix[] = "tamselo-connect://";

// True when the first argument (argv[1]) is a link of the program's scheme.
bool isUrlSchemeLink(int argc, const char* const* argv);

// The listener's name: the temporary folder, then "/tamselo-connect-url".
// The temporary folder follows TMPDIR, which lets tests keep to their own.
QString socketName();

// Hands the link to a running instance; true only when it was written within
// the time-outs. Blocks for at most twice 500 ms. A listener whose socket is
// not owned by this user is not trusted with the link (it may carry a
// sign-in token) and counts as no instance.
bool postUrlSchemeLink(const QString& link);

} // namespace LinkHandOff
