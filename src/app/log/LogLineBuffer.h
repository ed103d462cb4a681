#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QQueue>
#include <QtCore/QtGlobal>

// The newest log lines within a bound of lines and one of text bytes. The
// text lies in blocks of many lines each, so a line costs no allocation of
// its own, which for lines of a hundred bytes was a third as much again. A
// block that is full is kept compressed, its text and the lengths of its
// lines: log text shrinks to a tenth or so, so the whole bound stays within
// about a megabyte of heap instead of growing by its text for the hour it
// takes to fill. The bounds still count the text. Not thread-safe: the
// owner locks.
class LogLineBuffer
{
public:
    // Constant-initialised when static, so lines logged while other static
    // objects are made find it ready.
    constexpr LogLineBuffer(qsizetype maxLines, qsizetype maxBytes)
        : mMaxLines(maxLines), mMaxBytes(maxBytes)
    {
    }

    // The oldest lines go when either bound would be passed; a single line
    // longer than the whole text bound is still kept, alone.
    void append(const QByteArray& line);

    // All lines, oldest first, joined by line feeds.
    QByteArray joined() const;

    qsizetype lineCount() const { return mLines; }
    // Text bytes of the lines, without the line feeds between them.
    qsizetype textBytes() const { return mBytes; }

private:
    struct Block
    {
        QByteArray text;     // compressed once sealed
        QByteArray lengths;  // once sealed: those of its lines, compressed
        qsizetype size = 0;  // of the text, once sealed
        qsizetype lines = 0; // kept when it was sealed
    };

    void dropOldest();
    void dropFirstBlock();
    void sealLast();
    qsizetype textSize(qsizetype block) const;

    qsizetype mMaxLines;
    qsizetype mMaxBytes;
    // Each line followed by a line feed; the first line starts at mHead of
    // the first block's text. Only the last block takes new lines and is
    // kept open. Lines go from a sealed first block by its lengths alone,
    // opened when the first of them goes; its text stays sealed, and the
    // block goes whole once its last line has gone.
    QQueue<Block> mBlocks;
    qsizetype mHead = 0;
    QQueue<quint32> mLastLengths; // of the last block's lines, oldest first
    QQueue<quint32> mHeadLengths; // of a sealed first block's, once opened
    qsizetype mLines = 0;
    qsizetype mBytes = 0;
};
