// A file replaced under a file size limit, which fails writes as a full disk
// does: the old file stays byte for byte, or the new one is there whole.
#include "platform/wholefile/WholeFile.h"
#include "tests/platform/wholefile/FileSizeLimit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class TstWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void replaceUnderLimit_data();
    void replaceUnderLimit();
};

void TstWholeFile::replaceUnderLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("written");
    // Qt holds a write this small in its buffer until commit().
    QTest::newRow("buffered, past the limit") << 4096 << 5000 << true << false;
    QTest::newRow("no room at all") << 0 << 100 << true << false;
    QTest::newRow("larger than the buffer") << 4096 << 100000 << true << false;
    QTest::newRow("new name, past the limit") << 4096 << 5000 << false << false;
    QTest::newRow("within the limit") << 8192 << 5000 << true << true;
}

void TstWholeFile::replaceUnderLimit()
{
    QFETCH(int, limit);
    QFETCH(int, size);
    QFETCH(bool, oldFile);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.vozo"));
    const QByteArray old(5114, 'k');
    if (oldFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    const QByteArray bytes(size, 'n');

    QString error;
    bool ok = false;
    {
        FileSizeLimit bound{rlim_t(limit)};
        QVERIFY(bound.active());
        ok = wholefile::write(path, bytes, &error);
    }
    QCOMPARE(ok, written);
    QCOMPARE(error.isEmpty(), written);
    // Qt's text after a failed flush says nothing.
    QVERIFY(error != QStringLiteral("Unknown error"));

    QFile file(path);
    if (written || oldFile) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written ? bytes : old);
    } else {
        QVERIFY(!file.exists());
    }
    // No temporary file is left beside it.
    const QStringList expected =
        (written || oldFile) ? QStringList{QStringLiteral("keep.vozo")} : QStringList();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

QTEST_GUILESS_MAIN(TstWholeFile)
#include "tst_wholefile.moc"
