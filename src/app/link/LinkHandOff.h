#pragma once

#include <QtCore/QString>

// Hand-off of a URL-scheme link from a second start of the program to the
// instance that already runs, over a local socket of this user's.
namespace LinkHandOff {

// "tamselo-connect://": links of the program's own URL scheme start with it.
inline constexpr char kSchemePrefix[] = "tamselo-connect://";

// True when the first argument (argv[1]) is a link of the program's scheme.
bool isUrlSchemeLink(int argc, const char* const* argv);

// The longest socket name that the listener can take, in bytes: a socket
// address holds 107 bytes, and a listener closed to other users is first
// bound in a private folder beside the name, 8 bytes longer ("XXXXXX/s").
inline constexpr int kMaxSocketNameBytes = 99;

// The listener's name, the one both the running instance and a second start
// use: this user's own ("tamselo-connect-url-<uid>-<digest of the temporary
// folder>"), in $XDG_RUNTIME_DIR when that is this user's folder and holds
// the name, else in /tmp. Never a name shared by all users: in a sticky /tmp
// the first user's listener would keep every other user's from being made.
// The digest keeps one listener per temporary folder, which follows TMPDIR
// and so lets tests keep to their own.
QString socketName();

// Hands the link to a running instance; true only when it was written within
// the time-outs. Blocks for at most twice 500 ms. A listener whose socket is
// not owned by this user is not trusted with the link (it may carry a
// sign-in token) and counts as no instance.
bool postUrlSchemeLink(const QString& link);

} // namespace LinkHandOff
