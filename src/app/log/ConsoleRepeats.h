#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>

/* Which lines reach the terminal: a line that says again what its place said
 * last is kept from it, so that a failure that repeats (a folder scan per
 * firmware kind, a portal that cannot be reached every two minutes) is said
 * once until it changes. A line's place is its category and its text with the
 * numbers taken out, so "0 FILES PARSED" and "3 FILES PARSED" share one, and
 * "0" after "3" is said again. The support log keeps every line regardless.
 * Not thread-safe: the caller locks. */
class ConsoleRepeats
{
public:
    // True when the line is to be written to the terminal.
    bool shouldSay(QByteArrayView category, const QString& message);

    // Places remembered at most: lines with names or paths in them make a
    // place each, and a long run must not grow without bound. Past it the
    // memory starts afresh, and a repeat may be said once more.
    static constexpr qsizetype MaxPlaces = 2048;

private:
    QHash<QString, QString> m_lastSaid; // place -> the text it last said
};
