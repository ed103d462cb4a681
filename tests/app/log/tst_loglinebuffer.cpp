#include "app/log/LogLineBuffer.h"
#include "tests/sanitizers/AddressSanitizer.h"

#include <QtCore/QList>
#include <QtTest/QTest>

#include <malloc.h>

// The line buffer against the plain rule it keeps: a list of whole lines
// from which the oldest go while either bound would be passed. Line sizes
// are chosen to cross the buffer's blocks in every way: many short lines to
// a block, lines that end a block exactly or just past it, lines larger than
// a block, and single lines larger than the whole text bound.
class tst_LogLineBuffer : public QObject
{
    Q_OBJECT

    struct Reference
    {
        qsizetype maxLines;
        qsizetype maxBytes;
        QList<QByteArray> lines;
        qsizetype bytes = 0;

        void append(const QByteArray& line)
        {
            while (!lines.isEmpty() && (lines.size() >= maxLines || bytes + line.size() > maxBytes))
                bytes -= lines.takeFirst().size();
            lines.append(line);
            bytes += line.size();
        }
    };

    static QByteArray line(int n, qsizetype size)
    {
        QByteArray text = QByteArray::number(n) + ' ';
        text += QByteArray(qMax<qsizetype>(0, size - text.size()), char('a' + n % 26));
        return text.left(qMax<qsizetype>(size, 0));
    }

private slots:
    void keepsNewestLines_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QList<int>>("sizes"); // taken in turn
        QTest::addColumn<int>("count");

        QTest::newRow("line bound, short lines") << 100 << 1000000 << QList<int>{0, 20, 7} << 1000;
        QTest::newRow("text bound, short lines")
            << 100000 << 5000 << QList<int>{60, 120, 1} << 5000;
        QTest::newRow("block ends")
            << 1000 << 300000 << QList<int>{100, 65535, 65536, 3, 65534, 0, 70000, 5000} << 3000;
        QTest::newRow("larger than a block")
            << 1000 << 500000 << QList<int>{100000, 64 * 1024 + 1, 10, 200000} << 40;
        QTest::newRow("larger than the text bound")
            << 1000 << 100000 << QList<int>{30000, 250000, 10, 100001, 100000} << 12;
        // Full blocks are kept compressed; lines go from them by their
        // lengths alone, and the join opens each block in turn.
        QTest::newRow("drop from a compressed head")
            << 100000 << 200000 << QList<int>{90, 130, 40, 1} << 20000;
        QTest::newRow("larger than a block between compressed ones")
            << 100000 << 400000 << QList<int>{100, 70000, 100, 100, 2 * 64 * 1024, 5} << 300;
        // 64 lines of 1,023 bytes and their feeds fill a block exactly.
        QTest::newRow("text bound at a block edge")
            << 100000 << 3 * 64 * 1023 << QList<int>{1023} << 1000;
        QTest::newRow("line bound at a block edge") << 128 << 10000000 << QList<int>{1023} << 1000;
        QTest::newRow("many seals and drops")
            << 5000 << 1000000 << QList<int>{0, 300, 17, 65536, 2000, 5, 65535} << 20000;
    }

    void keepsNewestLines()
    {
        QFETCH(int, maxLines);
        QFETCH(int, maxBytes);
        QFETCH(QList<int>, sizes);
        QFETCH(int, count);

        LogLineBuffer buffer(maxLines, maxBytes);
        Reference reference{maxLines, maxBytes, {}};
        for (int n = 0; n < count; ++n) {
            const QByteArray text = line(n, sizes.at(n % sizes.size()));
            buffer.append(text);
            reference.append(text);
            if (n % 97 == 0 || n == count - 1) {
                QCOMPARE(buffer.lineCount(), reference.lines.size());
                QCOMPARE(buffer.textBytes(), reference.bytes);
                QCOMPARE(buffer.joined(), reference.lines.join('\n'));
            }
        }
    }

    // A line may hold line feeds of its own; it still goes as one line.
    void multiLineMessagesGoWhole()
    {
        LogLineBuffer buffer(2, 1000);
        buffer.append("first\nsecond");
        buffer.append("third");
        buffer.append("fourth\n");
        QCOMPARE(buffer.lineCount(), 2);
        QCOMPARE(buffer.joined(), QByteArray("third\nfourth\n"));
    }

    // A copy made for a reader keeps its lines while the buffer goes on.
    void copyIsASnapshot()
    {
        LogLineBuffer buffer(3, 1000);
        buffer.append("one");
        buffer.append("two");
        const LogLineBuffer copy = buffer;
        buffer.append("three");
        buffer.append("four");
        QCOMPARE(copy.joined(), QByteArray("one\ntwo"));
        QCOMPARE(buffer.joined(), QByteArray("two\nthree\nfour"));
        QCOMPARE(LogLineBuffer(3, 1000).joined(), QByteArray());
    }

    // Blocks sealed and dropped in the buffer leave a copy's text as it
    // was.
    void copyAcrossCompressedBlocks()
    {
        LogLineBuffer buffer(100000, 300000);
        QList<QByteArray> lines;
        for (int n = 0; n < 300; ++n) {
            lines.append(line(n, 500));
            buffer.append(lines.last());
        }
        const LogLineBuffer copy = buffer;
        for (int n = 300; n < 1000; ++n)
            buffer.append(line(n, 500));
        QCOMPARE(copy.joined(), lines.join('\n'));
        QCOMPARE(buffer.lineCount(), 300000 / 500);
        QCOMPARE(buffer.joined().left(4), QByteArray("400 "));
    }

    // What the buffer is for: the whole bound of text kept in a small part
    // of its size once the blocks are full.
    void fullBoundTakesLittleHeap()
    {
        if (kAddressSanitized)
            QSKIP("the address sanitizer's allocator keeps its heap to itself: mallinfo2() reads "
                  "no growth");
        const auto heap = [] {
            const struct mallinfo2 info = mallinfo2();
            return qint64(info.uordblks + info.hblkhd);
        };
        const qint64 before = heap();
        LogLineBuffer buffer(100000, 8 * 1024 * 1024);
        for (int n = 0; n < 120000; ++n)
            buffer.append(line(n, 100 + n % 7));
        QVERIFY(buffer.textBytes() > 8 * 1000 * 1000);
        QCOMPARE_LT(heap() - before, buffer.textBytes() / 4);
    }
};

QTEST_APPLESS_MAIN(tst_LogLineBuffer)
#include "tst_loglinebuffer.moc"
