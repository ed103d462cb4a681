/*
 * Reduces each line to a key without its digits and compares the full text with what that key last
 * stored, so only an exact repeat returns false.
 */
#include "app/log/ConsoleRepeats.h"

namespace {

// The category and the text with every run of digits as one '#'.
QString placeOf(QByteArrayView category, const QString& message)
{
    QString place = QString::fromLatin1(category);
    place.reserve(place.size() + 1 + message.size());
    place += QLatin1Char('|');
    bool inNumber = false;
    for (const QChar c : message) {
        if (c.isDigit()) {
            // Only a run's first digit adds a mark: "9 files" and "10 files" both give "# files".
            if (!inNumber)
                place += QLatin1Char('#');
            inNumber = true;
        } else {
            place += c;
            inNumber = false;
        }
    }
    return place;
}

} // namespace

bool ConsoleRepeats::shouldSay(QByteArrayView category, const QString& message)
{
    const QString place = placeOf(category, message);
    const auto found = m_lastSaid.find(place);
    if (found != m_lastSaid.end()) {
        if (*found == message)
            return false;
        *found = message;
        return true;
    }
    // Reached for new places only, so a full table still updates the ones it knows.
    if (m_lastSaid.size() >= MaxPlaces)
        m_lastSaid.clear();
    m_lastSaid.insert(place, message);
    return true;
}
