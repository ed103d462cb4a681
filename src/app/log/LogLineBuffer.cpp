#include "app/log/LogLineBuffer.h"

#include <cstring>

namespace {

// Large enough that the part of the first block whose lines have gone is
// small beside the bound and that the compression has enough text to work
// on, small enough to stay on the heap rather than get a mapping of its own
// and to be compressed in a fraction of a millisecond under the owner's lock.
constexpr qsizetype kBlockBytes = 64 * 1024;

// The fastest level: half the time of the default for log text, which it
// leaves a sixth larger.
constexpr int kCompressionLevel = 1;

QByteArray compressed(const char* data, qsizetype size)
{
    QByteArray bytes = qCompress(reinterpret_cast<const uchar*>(data), size, kCompressionLevel);
    // qCompress leaves room for data that would not compress at all.
    bytes.squeeze();
    return bytes;
}

} // namespace

void LogLineBuffer::append(const QByteArray& line)
{
    while (mLines > 0 && (mLines >= mMaxLines || mBytes + line.size() > mMaxBytes))
        dropOldest();

    const qsizetype needed = line.size() + 1;
    if (mBlocks.isEmpty() || mBlocks.last().text.capacity() - mBlocks.last().text.size() < needed) {
        if (!mBlocks.isEmpty())
            sealLast();
        Block block;
        block.text.reserve(qMax(kBlockBytes, needed));
        mBlocks.enqueue(block);
    }
    QByteArray& text = mBlocks.last().text;
    text.append(line);
    text.append('\n');
    mLastLengths.enqueue(quint32(line.size()));
    ++mLines;
    mBytes += line.size();
}

void LogLineBuffer::sealLast()
{
    Block& block = mBlocks.last();
    block.size = block.text.size();
    block.lines = mLastLengths.size();
    block.text = compressed(block.text.constData(), block.text.size());
    block.lengths = compressed(reinterpret_cast<const char*>(mLastLengths.constData()),
                               mLastLengths.size() * qsizetype(sizeof(quint32)));
    mLastLengths.clear();
}

qsizetype LogLineBuffer::textSize(qsizetype block) const
{
    return block == mBlocks.size() - 1 ? mBlocks.at(block).text.size() : mBlocks.at(block).size;
}

void LogLineBuffer::dropOldest()
{
    QQueue<quint32>* lengths = &mLastLengths;
    if (mBlocks.size() > 1) {
        lengths = &mHeadLengths;
        if (mHeadLengths.isEmpty()) {
            const Block& first = mBlocks.first();
            const QByteArray opened = qUncompress(first.lengths);
            if (opened.size() != first.lines * qsizetype(sizeof(quint32))) {
                // Only when memory ran out; its lines go together.
                dropFirstBlock();
                return;
            }
            mHeadLengths.resize(first.lines);
            memcpy(mHeadLengths.data(), opened.constData(), size_t(opened.size()));
        }
    }
    const qsizetype length = lengths->dequeue();
    --mLines;
    mBytes -= length;
    mHead += length + 1;
    if (mHead < textSize(0))
        return;
    // The block's last line went. An empty block is not kept for the lines
    // to come: the next may need a larger one, and the first block must be
    // the one the first line is in.
    mBlocks.dequeue();
    mHead = 0;
}

void LogLineBuffer::dropFirstBlock()
{
    const Block first = mBlocks.dequeue();
    mLines -= first.lines;
    mBytes -= first.size - mHead - first.lines; // less the line feeds
    mHead = 0;
    mHeadLengths.clear();
}

QByteArray LogLineBuffer::joined() const
{
    if (mLines == 0)
        return {};
    QByteArray text;
    text.reserve(mBytes + mLines);
    const qsizetype last = mBlocks.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QByteArray block = i == last ? mBlocks.at(i).text : qUncompress(mBlocks.at(i).text);
        const qsizetype from = i == 0 ? mHead : 0;
        if (block.size() > from) // not so when it could not be opened
            text.append(block.constData() + from, block.size() - from);
    }
    text.chop(1); // the last line's feed
    return text;
}
