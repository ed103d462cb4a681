#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

// The firmware of the bus devices: one to eight code parts back to back,
// each a header, a parameter line, a calibration-map line and the counted
// text, EEPROM and code lines, every line and every part under its own
// checksum. Describing a file needs only its parameter lines, so that is
// what this reader keeps, after it has checked the whole file.
class VffFile
{
public:
    // The reader's numbering, shared with the bus updater's error texts.
    enum Result : int {
        Ok = 0,
        OpenFailed = 50,
        ReadFailed = 52,
        PartChecksumMismatch = 53,
        VersionMismatch = 54,
        FormatError = 56,
    };

    static constexpr int MaxParts = 8;
    static constexpr quint16 MinFormatVersion = 5;
    static constexpr quint16 MaxFormatVersion = 7;
    // The start of every code part's header text.
    static constexpr char Magic[] = "Tamselo Energy firmware file";
    // Byte i of a scrambled line is stored raised by ScrambleOffset + i.
    static constexpr quint8 ScrambleOffset = 0x3C;

    // Reads and checks the file; a failed open is tried once more with "//"
    // in front of the name, as the bus updater does.
    int read(const QString& path);
    int parse(const QByteArray& bytes);

    int partCount() const { return int(mParameterLines.size()); }
    // The unscrambled parameter line of a code part; empty for a part the
    // file does not have.
    QByteArray parameterLine(int part) const { return mParameterLines.value(part); }

    // Looks `name` up among the comma-separated Name=Value fields of `line`
    // and puts at most outSize - 1 characters of its value into `value`.
    // Gives the number of characters, 0 when the first field that begins
    // with the name has no "=" after it (or the line is shorter than the
    // name), and -1 when no field begins with the name.
    static int seekParameter(const QByteArray& line, const QByteArray& name, int outSize,
                             QByteArray* value);
    // The parameter's leading decimal number; false, and `value` untouched,
    // when the lookup gives no characters.
    static bool parameterAsInt(const QByteArray& line, const QByteArray& name, int& value);

private:
    QList<QByteArray> mParameterLines;
};
