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

// Why this user's listener has no name, or could not listen there.
struct NoListener
{
    enum class Reason {
        None,
        // The folder could not be looked at or made (`error`).
        Unusable,
        NotAFolder,
        OtherOwner,
        OpenToOthers,
        // The name was there but listening failed (`detail`, Qt's text).
        ListenFailed,
    };
    Reason reason = Reason::None;
    // The folder, or the name where listening failed.
    QString path;
    int error = 0;
    QString detail;

    explicit operator bool() const { return reason != Reason::None; }
    // In the program's language, or in English for the log.
    QString text(bool translated = true) const;
};

// Where this user's listener is, the one name both the running instance and
// a second start use, whatever their temporary folders (a window started
// from a terminal with TMPDIR set and a link opened from the desktop without
// it must meet): "tamselo-connect-url-<uid>" in $XDG_RUNTIME_DIR when that is
// this user's folder, closed to others' writes, and holds the name; else in
// "/tmp/tamselo-connect-<uid>", a folder of this user's alone (made 0700
// when `make` is set). /tmp is every user's: a name there could be taken
// first by another user, who would then hold this user's links, so the
// folder is used only while it is a folder (not a link), owned by this user
// and closed to every other. An empty name when neither holds it; `why`
// then gets the reason.
QString socketName(bool make = false, NoListener* why = nullptr);

// Hands the link to a running instance; true only when it was written within
// the time-outs. Blocks for at most twice 500 ms. A listener that does not
// run as this user is not trusted with the link (it may carry a sign-in
// token) and counts as no instance: the connected socket's peer is checked,
// not only the name's owner, which another user could change in between.
bool postUrlSchemeLink(const QString& link);

} // namespace LinkHandOff
