#pragma once

#include "platform/filelimit/FirmwareFileLimit.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>

// The firmware of the bus devices: one to eight code parts back to back,
// each a header, a parameter line, a calibration-map line and the counted
// text, EEPROM and code lines, every line and every part under its own
// checksum. The reader checks the whole file and keeps an index of every
// part's lines in one buffer of the file's size; lines are views into it.
// Internal to the updater library: hosts describe a file through
// VffUpdateFinder.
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
    // What a device takes in one write: an EEPROM line is one 64-byte block
    // with its framing, and a bootloader command holds at most 127 bytes
    // with its command byte.
    static constexpr int EepromLineSize = 73;
    static constexpr int MaxCodeLineSize = 126;
    // A unit's file, text of a few hundred KiB: the describer refuses a
    // larger one before the reader takes it whole.
    static constexpr qint64 MaxFileBytes = firmwarefile::MaxBytes;

    int read(const QString& path);
    int parse(const QByteArray& bytes);

    int partCount() const { return int(mParts.size()); }
    // The unscrambled parameter line of a code part; empty for a part the
    // file does not have.
    QByteArray parameterLine(int part) const;
    QByteArrayView calibrationMapLine(int part) const;
    QByteArrayView headerText(int part) const;
    quint16 formatVersion(int part) const;
    // The text lines, each followed by a line feed.
    QByteArray textLines(int part) const;
    QList<QByteArrayView> eepromLines(int part) const;
    QList<QByteArrayView> codeLines(int part) const;

    // Looks `name` up among the comma-separated Name=Value fields of `line`
    // and puts at most outSize - 1 characters of its value into `value`.
    // Gives the number of characters, 0 when the first field that begins
    // with the name has no "=" after it (or the line is shorter than the
    // name), and -1 when no field begins with the name.
    static int seekParameter(QByteArrayView line, QByteArrayView name, int outSize,
                             QByteArray* value);
    // The parameter's leading decimal number; false, and `value` untouched,
    // when the lookup gives no characters.
    static bool parameterAsInt(QByteArrayView line, QByteArrayView name, int& value);

    // The same lookups in code part `part`; a part the file lacks finds nothing.
    int parameter(int part, QByteArrayView name, int outSize, QByteArray* value) const;
    bool intParameter(int part, QByteArrayView name, int& value) const;
    // The first part whose "Part" value begins with `kind` at or after `from`,
    // or -1.
    int findPart(QByteArrayView kind, int from = 0) const;

    // The parts of a "Version" number: product id digits, then three
    // firmware version digits, both read as hexadecimal.
    static quint32 appVersionOf(int version);
    static quint32 productIdOf(int version);

    // The target kinds a code part's "ConnectInfo" names.
    enum ConnectType { None = 0, Jd2 = 1, Jd3 = 2, P18k = 3, Swl = 4, OldFashioned = 5, Cnb = 6 };
    static int connectTypeOf(QByteArrayView connectInfo);

private:
    struct Span
    {
        qsizetype pos = 0;
        qsizetype size = 0;
    };
    struct Part
    {
        quint16 formatVersion = 0;
        Span header;
        Span parameters;
        Span calibrationMap;
        QList<Span> text;
        QList<Span> eeprom;
        QList<Span> code;
    };

    QByteArrayView view(Span span) const
    {
        return QByteArrayView(mBuffer.constData() + span.pos, span.size);
    }
    QList<QByteArrayView> views(const QList<Span>& spans) const;

    // The file's bytes, its scrambled lines unscrambled in place.
    QByteArray mBuffer;
    QList<Part> mParts;
};
