/*
 * Turns a settings map into INI text in the form Qt writes. encode sorts the entries into sections
 * and writes a header and key=value lines for each; names pass through appendKey and values
 * through appendValue. A value first becomes text in valueText and is then escaped by
 * appendString. The two are coupled: appendString tells bytes from text by the marker valueText
 * put in front, so a change to a marker must be made in both.
 */
#include "platform/preferences/IniText.h"

#include <QtCore/QDataStream>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QStringList>

namespace initext {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// A value as Qt writes it: plain text for strings and numbers, a marked form
// for the rest (the types Qt names, else the value's data stream).
QString valueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        // Each byte becomes one character of the same code, so byte 0xE9 travels as U+00E9 and
        // appendString later writes it as \xe9.
        const QByteArray bytes = value.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) +
               QLatin1Char(')');
    }
    case QMetaType::QKeySequence:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QLatin1String("@String(") + text + QLatin1Char(')');
        // A leading @ is doubled so that text cannot pass for a marker: "@home" becomes "@@home".
        // This also keeps a string that begins with "@ByteArray(" on the UTF-8 path in
        // appendString.
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
        const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            // The stream version belongs to the marker: a reader has to decode @DateTime and
            // @Variant data with the same version that wrote it.
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") +
               QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    }
}

void appendKey(QStringView key, QByteArray& out)
{
    for (const QChar qch : key) {
        char16_t ch = qch.unicode();
        // The slash between nested groups is written as a backslash, so "a/b c" comes out as
        // a\b%20c.
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
                   (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHex[ch / 16];
            out += kHex[ch % 16];
        } else {
            out += "%U";
            char digits[4];
            // The digits are filled from the right as ch is shifted down: U+20AC yields C, A, 0, 2
            // and reads 20AC. A character beyond 16 bits is written as two such escapes, one for
            // each surrogate.
            for (int i = 3; i >= 0; --i, ch >>= 4)
                digits[i] = kHex[ch % 16];
            out.append(digits, 4);
        }
    }
}

void appendString(const QString& text, QByteArray& out)
{
    // The data stream forms hold bytes, written as escapes; text is UTF-8.
    const bool utf8 = !(text.startsWith(QLatin1String("@ByteArray(")) ||
                        text.startsWith(QLatin1String("@Variant(")) ||
                        text.startsWith(QLatin1String("@DateTime(")));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // Set after \0 or a \x code, because a hex digit right behind it would be read as part of the
    // escape.
    bool escapeNextIfDigit = false;
    // Text that needs no escape goes to UTF-8 a run at a time.
    qsizetype plain = 0;
    // Converting whole runs also keeps surrogate pairs together; each half converted alone would
    // not give valid text.
    qsizetype plainLength = 0;
    const auto endPlain = [&] {
        if (plainLength > 0)
            out += QStringView(text).mid(plain, plainLength).toUtf8();
        plainLength = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        // These characters mean something in an INI value (comment, list separator, assignment).
        // They are not escaped; the whole value is quoted instead.
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (utf8 && !escapeNextIfDigit && ch > 0x1F && ch != u'"' && ch != u'\\') {
            if (plainLength == 0)
                plain = i;
            ++plainLength;
            continue;
        }
        // The pending run must go out before the escape is added, or the two would change places.
        endPlain();
        if (escapeNextIfDigit && isHexDigit(ch)) {
            // The flag stays set for the next character: U+0001 followed by "ab" becomes
            // \x1\x61\x62.
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            // In the byte forms everything from 0x7F up is written as a code, which keeps the
            // output ASCII there; in text such characters go out as UTF-8.
            if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (utf8) {
                // Plain text right after an escape of a zero or a code: a
                // run starts here.
                plain = i;
                plainLength = 1;
            } else {
                out += char(ch);
            }
        }
    }
    endPlain();
    // A space at either end would be lost on reading without quotes. The size check keeps at()
    // within range when the text is empty.
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        // The buffer already holds the key and earlier items, so the opening quote goes in at this
        // value's own start.
        out.insert(start, '"');
        out += '"';
    }
}

void appendValue(const QVariant& value, QByteArray& out)
{
    // A list of one is written as a single value would be: a list of one
    // text and the text itself read back alike.
    const int type = value.metaType().id();
    // A QVariantList with exactly one item goes to valueText, whose default case streams the whole
    // list as @Variant. A QStringList of one stays here and gets no separator.
    if (type == QMetaType::QStringList ||
        (type == QMetaType::QVariantList && value.toList().size() != 1)) {
        const QVariantList items = value.toList();
        // An empty list is written just as an invalid value is, so the text does not tell them
        // apart.
        if (items.isEmpty()) {
            out += "@Invalid()";
            return;
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i != 0)
                out += ", ";
            // Items are quoted one by one, so a comma inside an item differs from a separator: the
            // texts a and "b, c" give a, "b, c".
            appendString(valueText(items.at(i)), out);
        }
        return;
    }
    appendString(valueText(value), out);
}

} // namespace

QByteArray encode(const QSettings::SettingsMap& map)
{
    // Sections in the order of their names, the keys without a group first
    // under [General]; keys in the order of their names.
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Only the first slash splits: "net/proxy/host" goes to section net with the key
        // proxy/host, which is written proxy\host.
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].insert(it.key(), it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray out;
    bool first = true;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        QByteArray head;
        appendKey(section.key(), head);
        // A real group called "general", in any case, is written as [%General] so that it is not
        // mixed up with the section for keys without a group.
        if (head.isEmpty())
            head = "[General]";
        else if (qstricmp(head.constData(), "general") == 0)
            head = "[%General]";
        else
            head = '[' + head + ']';
        // A blank line stands between sections but not before the first; an empty map gives empty
        // output.
        if (!first)
            out += '\n';
        first = false;
        out += head;
        out += '\n';
        for (auto key = section->cbegin(); key != section->cend(); ++key) {
            appendKey(key.key(), out);
            out += '=';
            appendValue(key.value(), out);
            out += '\n';
        }
    }
    return out;
}

} // namespace initext
