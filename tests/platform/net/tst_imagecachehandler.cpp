/*
 * Runs the image cache against a local HTTP server and a temporary data folder, and checks which
 * files it stores, what it announces and which requests it makes. Most tests register answers,
 * queue pictures with encoleImagePaths(), wait for newImageInCache and then look at the folder and
 * the request list. Server and cache share the test's event loop, so nothing is downloaded until
 * the test waits. The cache folder is emptied before each test and each data row.
 */
#include "platform/net/ImageCacheHandler.h"
#include "tests/platform/net/LoopbackHttpServer.h"
#include "tests/platform/wholefile/FileSizeLimit.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtNetwork/QNetworkProxy>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Qt's JPEG writer cannot write Exif, so the orientation tag goes in by hand:
// an APP1 segment with a one-entry big-endian TIFF directory right after SOI.
QByteArray jpegWithOrientation(const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);

    // The lengths are given throughout because the data holds zero bytes, at which a plain C
    // string would end.
    QByteArray payload("Exif\0\0", 6);
    payload += QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8);       // header, directory at 8
    payload += QByteArray("\x00\x01", 2);                         // one entry
    payload += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, 1
    payload += char(0);
    // The value field is four bytes wide. A big-endian SHORT fills the first two, here 0 and the
    // orientation, and two zero bytes pad the rest.
    payload += char(orientation);
    payload += QByteArray(2, '\0');
    payload += QByteArray(4, '\0'); // no next directory
    // The segment length counts its own two bytes but not the marker: 32 bytes of payload give 34,
    // written as 00 22.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    // Offset 2 is just behind the two SOI bytes that open every JPEG.
    jpeg.insert(2, segment + payload);
    return jpeg;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture in one colour, for tests that look at size or names and not at content. Qt::gray is
// (160, 160, 164).
QImage plain(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

// A picture whose four corners have four colours, so every one of the eight
// orientations gives a different result.
QImage cornerPicture()
{
    // Four blocks of 32 by 16. The picture is not square, so a quarter turn shows in its size as
    // well.
    QImage image(64, 32, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 16, Qt::red);
    p.fillRect(32, 0, 32, 16, Qt::green);
    p.fillRect(0, 16, 32, 16, Qt::blue);
    p.fillRect(32, 16, 32, 16, Qt::yellow);
    return image;
}

// Allows for JPEG loss and scaling with less than 60 of difference per channel. The corner colours
// differ from one another by 255 in at least one channel, so they cannot be confused.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 60 && qAbs(qGreen(a) - qGreen(b)) < 60 &&
           qAbs(qBlue(a) - qBlue(b)) < 60;
}

// Gives a null image if the file is missing or does not decode as PNG, which the tests use to
// notice a bad file.
QImage readPng(const QString& path)
{
    QImage image;
    image.load(path, "PNG");
    return image;
}

} // namespace

class TestImageCacheHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        // Has to be set before the cache folder is asked for below, because QStandardPaths builds
        // the path from it. The organization and application names are part of that path too.
        qputenv("XDG_DATA_HOME", mHome.path().toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("TamseloConnectTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_imagecachehandler"));
        // Keeps a proxy set up on the machine from catching the requests to the local server.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        mCacheFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // init() deletes this folder with all it holds. Where the variable has no effect, this
        // check stops the run before a real data folder is touched.
        QVERIFY(mCacheFolder.startsWith(mHome.path()));
    }

    // A leftover picture would be announced from disk without a download. The handler's
    // constructor is expected to make the folder again.
    void init() { QDir(mCacheFolder).removeRecursively(); }

    void rotatedJpegIsStoredUpright()
    {
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        // Orientation 6: the stored pixels must be turned a quarter clockwise,
        // which carries the top-left marker to the top-right corner.
        QImage picture = plain(64, 32);
        // The temporary painter ends with this statement, so the picture is finished before it is
        // encoded.
        QPainter(&picture).fillRect(0, 0, 12, 12, Qt::green);
        server.setAnswer("/pics/avatar.jpg?v=2", {200, jpegWithOrientation(picture, 6), {}, false});

        ImageCacheHandler cache;
        QVERIFY(QDir(mCacheFolder).exists());
        // The spy is set up before the picture is queued, since a picture already on disk is
        // announced within the call itself.
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        cache.encoleImagePaths(QStringLiteral("site1"), server.url("/pics/avatar.jpg?v=2"));
        QVERIFY(cached.wait(5000));

        // The query part stays in the picture name.
        const QString original = mCacheFolder + "/site1_avatar.jpg?v=2_original.png";
        // A stored name is the installation id, the last part of the address with its query, and
        // the kind, joined by underscores.
        const QString thumbnail = mCacheFolder + "/site1_avatar.jpg?v=2_thumbnail.png";
        QCOMPARE(cache.generateFilePath("site1", "original"), original);
        QCOMPARE(cached.at(0).at(0).toString(), QStringLiteral("site1"));
        QCOMPARE(cached.at(0).at(1).toString(), QUrl::fromLocalFile(original).toString());
        QVERIFY(cache.isImageCached("site1", "thumbnail"));

        const QImage stored = readPng(original);
        // 64 by 32 turned is 32 by 64, then enlarged 7.5 times to a height of 480.
        QCOMPARE(stored.size(), QSize(240, 480));
        // The 12 pixel marker has grown to 90 and covers x from 150 to 239 at the top, so (230,
        // 10) lies inside it.
        QVERIFY(near(stored.pixel(230, 10), qRgb(0, 255, 0)));
        // The grey of plain() is up to 36 away from 128 per channel, within what near() allows.
        // The two left corners must be free of the marker.
        QVERIFY(near(stored.pixel(10, 10), qRgb(128, 128, 128)));
        QVERIFY(near(stored.pixel(10, 470), qRgb(128, 128, 128)));
        QCOMPARE(readPng(thumbnail).size(), QSize(24, 48));
    }

    void orientationMatchesReader_data()
    {
        QTest::addColumn<int>("exifOrientation");
        for (int o = 1; o <= 8; ++o)
            QTest::addRow("exif %d", o) << o;
    }

    // The reader's own auto-transform is the reference for all eight values.
    void orientationMatchesReader()
    {
        QFETCH(int, exifOrientation);
        const QByteArray jpeg = jpegWithOrientation(cornerPicture(), exifOrientation);

        QBuffer raw;
        raw.setData(jpeg);
        QImageReader plainReader(&raw);
        // Leaves the pixels as they are stored; the reader still reports the transformation the
        // tag asks for, and that is handed to rotateImage().
        plainReader.setAutoTransform(false);
        const QImage unturned = plainReader.read();
        const auto transformation = plainReader.transformation();

        QBuffer again;
        again.setData(jpeg);
        QImageReader autoReader(&again);
        autoReader.setAutoTransform(true);
        const QImage expected = autoReader.read();

        const QImage turned = ImageCacheHandler::rotateImage(unturned, transformation);
        // Orientations 5 to 8 swap the sides to 32 by 64, so a missing quarter turn already fails
        // here.
        QCOMPARE(turned.size(), expected.size());
        // The points lie four pixels in from the edges, for example x = 4 and 59 at a width of 64.
        // That is well inside each block and away from the blurred borders between them.
        const int w = turned.width(), h = turned.height();
        for (const QPoint& p :
             {QPoint(4, 4), QPoint(w - 5, 4), QPoint(4, h - 5), QPoint(w - 5, h - 5)})
            QVERIFY2(near(turned.pixel(p), expected.pixel(p)), qPrintable(QString::number(p.x())));
    }

    void storedSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("thumbnail");
        // The longer side becomes 480 or 48 and the other keeps the ratio: 1000 by 500 is scaled
        // by 0.48 to 480 by 240, and by 0.048 to 48 by 24.
        QTest::newRow("wide") << QSize(1000, 500) << QSize(480, 240) << QSize(48, 24);
        QTest::newRow("small square enlarged")
            << QSize(100, 100) << QSize(480, 480) << QSize(48, 48);
        // Here the height is the longer side, so the factor is 480 / 600 = 0.8.
        QTest::newRow("tall") << QSize(300, 600) << QSize(240, 480) << QSize(24, 48);
    }

    void storedSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, original);
        QFETCH(QSize, thumbnail);
        LoopbackHttpServer server;
        server.setAnswer("/p.png", {200, png(plain(picture.width(), picture.height())), {}, false});
        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        cache.encoleImagePaths("s", server.url("/p.png"));
        // Both files are read right after the signal, so the thumbnail has to be on disk by then
        // as well.
        QVERIFY(cached.wait(5000));
        QCOMPARE(readPng(cache.generateFilePath("s", "original")).size(), original);
        QCOMPARE(readPng(cache.generateFilePath("s", "thumbnail")).size(), thumbnail);
    }

    void downloadsOneAtATimeInOrder()
    {
        LoopbackHttpServer server;
        // The first answer is held, which keeps A's download open while B waits in the queue.
        server.setAnswer("/a.png", {200, png(plain(10, 10)), {}, true});
        server.setAnswer("/b.png", {200, png(plain(10, 10)), {}, false});
        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        cache.encoleImagePaths("A", server.url("/a.png"));
        cache.encoleImagePaths("B", server.url("/b.png"));
        QTRY_COMPARE(server.heldCount(), 1);
        // Gives a wrongly parallel request for B time to arrive before the list is checked.
        QTest::qWait(200);
        QCOMPARE(server.requests(), QStringList{"/a.png"});

        // With A answered, B must follow without another call from the test.
        server.release();
        QTRY_COMPARE(cached.count(), 2);
        QCOMPARE(server.requests(), (QStringList{"/a.png", "/b.png"}));
        QCOMPARE(cached.at(0).at(0).toString(), QStringLiteral("A"));
        QCOMPARE(cached.at(1).at(0).toString(), QStringLiteral("B"));
    }

    void cachedPictureIsNotFetchedAgain()
    {
        LoopbackHttpServer server;
        server.setAnswer("/a.png", {200, png(plain(10, 10)), {}, false});
        server.setAnswer("/a2.png", {200, png(plain(10, 10)), {}, false});
        server.setAnswer("/b.png", {200, png(plain(10, 10)), {}, false});
        {
            // Destroyed at the end of the block, so the second handler can know about the picture
            // only from the files on disk.
            ImageCacheHandler first;
            QSignalSpy cached(&first, &ImageCacheHandler::newImageInCache);
            first.encoleImagePaths("A", server.url("/a.png"));
            QVERIFY(cached.wait(5000));
        }
        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        cache.encoleImagePaths("A", server.url("/a.png"));
        // Announced at once, from disk.
        QCOMPARE(cached.count(), 1);
        QCOMPARE(cached.at(0).at(1).toString(),
                 QUrl::fromLocalFile(mCacheFolder + "/A_a.png_original.png").toString());
        // The next entry starts at once.
        cache.encoleImagePaths("B", server.url("/b.png"));
        QTRY_COMPARE(cached.count(), 2);
        // A new picture for A is a new file name, so it is fetched.
        cache.encoleImagePaths("A", server.url("/a2.png"));
        QTRY_COMPARE(cached.count(), 3);
        // "/a.png" stands here once, from the first handler; the second handler's call for it made
        // no request.
        QCOMPARE(server.requests(), (QStringList{"/a.png", "/b.png", "/a2.png"}));
        QVERIFY(QFile::exists(mCacheFolder + "/A_a2.png_original.png"));
    }

    void failuresLeaveNothingAndQueueMovesOn()
    {
        LoopbackHttpServer server;
        // The download succeeds but the bytes do not decode, a different failure from the 404
        // below.
        server.setAnswer("/bad.png", {200, "this is not a picture", {}, false});
        server.setAnswer("/ok.png", {200, png(plain(10, 10)), {}, false});
        // Too long for a file name: the save fails, so nothing is announced.
        const QString longName = "/" + QString(300, 'x') + ".png";
        // 300 letters exceed the 255 bytes that common Linux file systems allow for a name.
        server.setAnswer(longName.toLatin1(), {200, png(plain(10, 10)), {}, false});

        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        cache.encoleImagePaths("missing", server.url("/missing.png")); // 404
        cache.encoleImagePaths("bad", server.url("/bad.png"));
        cache.encoleImagePaths("long", server.url(longName));
        // Queued last, so its signal can only come once the three failures before it have been
        // dealt with.
        cache.encoleImagePaths("ok", server.url("/ok.png"));
        QVERIFY(cached.wait(5000));
        // Each failing picture was asked for once, without a retry.
        QCOMPARE(server.requests().size(), 4);
        QCOMPARE(cached.count(), 1);
        QCOMPARE(cached.at(0).at(0).toString(), QStringLiteral("ok"));
        // An exact list: no part files or thumbnails of the failed pictures may stay behind.
        QCOMPARE(QDir(mCacheFolder).entryList(QDir::Files),
                 (QStringList{"ok_ok.png_original.png", "ok_ok.png_thumbnail.png"}));
    }

    // On a nearly full disk (a file size limit fails writes the same way) a
    // picture that does not fit is not announced and leaves no cut file,
    // and one that fits is stored.
    void fullDiskLeavesNoCutPicture()
    {
        // Rows of changing colour: stored at 480 px, some 9 KB of PNG, which
        // Qt holds in its buffer until the file is finished; the plain
        // picture's some 4 KB.
        QImage rows(480, 480, QImage::Format_RGB32);
        // The picture already has the stored size, so scaling does not smooth the rows. x / 60 is
        // an integer division that gives eight columns; at x = 130, y = 1 it is 2, so the colour
        // is (73, 29 + 80, 11) = (73, 109, 11).
        for (int y = 0; y < rows.height(); ++y)
            for (int x = 0; x < rows.width(); ++x)
                rows.setPixel(x, y,
                              qRgb((y * 73) % 256, (y * 29 + x / 60 * 40) % 256, (y * 11) % 256));
        LoopbackHttpServer server;
        server.setAnswer("/rows.png", {200, png(rows), {}, false});
        server.setAnswer("/ok.png", {200, png(plain(10, 10)), {}, false});
        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        {
            // 6000 bytes lie between the two sizes above: the plain picture fits and the rows do
            // not.
            FileSizeLimit bound{6000};
            // Without a working limit both pictures would be stored and the test would show
            // nothing.
            QVERIFY(bound.active());
            cache.encoleImagePaths("full", server.url("/rows.png"));
            cache.encoleImagePaths("ok", server.url("/ok.png"));
            QVERIFY(cached.wait(5000));
        }
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(cached.count(), 1);
        QCOMPARE(cached.at(0).at(0).toString(), QStringLiteral("ok"));
        QVERIFY(!cache.isImageCached("full", "original"));
        // Hidden files are listed too, so a leftover whose name begins with a dot is also checked.
        const QStringList files = QDir(mCacheFolder).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(files.contains("ok_ok.png_original.png"));
        // Whatever remains must load as a picture; a cut file gives a null image.
        for (const QString& name : files)
            QVERIFY2(!readPng(mCacheFolder + "/" + name).isNull(), qPrintable(name));
    }

    // The reply is matched to the queue head, not looked up by its URL: two
    // installations sharing a picture both get it, and so does one whose
    // picture address redirects.
    void sharedAndRedirectedPictures()
    {
        LoopbackHttpServer server;
        server.setAnswer("/shared.png", {200, png(plain(10, 10)), {}, false});
        // The server sends the client on to "/new.png" with an absolute address.
        server.setAnswer("/old.png", {302, {}, server.url("/new.png").toLatin1(), false});
        server.setAnswer("/new.png", {200, png(plain(10, 10)), {}, false});
        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        cache.encoleImagePaths("one", server.url("/shared.png"));
        // The same address under another id needs files of its own, as the id is part of the name.
        cache.encoleImagePaths("two", server.url("/shared.png"));
        cache.encoleImagePaths("moved", server.url("/old.png"));
        QTRY_COMPARE(cached.count(), 3);
        QCOMPARE(cached.at(0).at(0).toString(), QStringLiteral("one"));
        QCOMPARE(cached.at(1).at(0).toString(), QStringLiteral("two"));
        QCOMPARE(cached.at(2).at(0).toString(), QStringLiteral("moved"));
        for (const char* id : {"one", "two", "moved"}) {
            QVERIFY2(cache.isImageCached(id, "original"), id);
            QVERIFY2(cache.isImageCached(id, "thumbnail"), id);
        }
        // The name comes from the address that was queued, not from the one the redirect led to.
        QVERIFY(QFile::exists(mCacheFolder + "/moved_old.png_original.png"));
    }

    // The installation id comes from the network; it must not steer a file
    // outside the cache folder.
    void installationIdCannotLeaveCacheFolder()
    {
        LoopbackHttpServer server;
        server.setAnswer("/p.png", {200, png(plain(10, 10)), {}, false});
        ImageCacheHandler cache;
        QSignalSpy cached(&cache, &ImageCacheHandler::newImageInCache);
        // Used as it stands in a path, this id would climb two folders up from the cache folder.
        const QString id = QStringLiteral("../../escape");
        cache.encoleImagePaths(id, server.url("/p.png"));
        QVERIFY(cached.wait(5000));
        const QFileInfo stored(QUrl(cached.at(0).at(1).toString()).toLocalFile());
        QVERIFY(stored.exists());
        // The announced file must lie directly in the cache folder, not in a folder below or above
        // it.
        QCOMPARE(stored.absolutePath(), QFileInfo(mCacheFolder).absoluteFilePath());
        // The stored name begins with a dot.
        QCOMPARE(QDir(mCacheFolder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // This is where simply joining folder, id and name would have put the original.
        QVERIFY(!QFileInfo::exists(QFileInfo(mCacheFolder + "/../..").absoluteFilePath() +
                                   "/escape_p.png_original.png"));
        // Asked with the raw id, so the lookup must turn it into the same file name as the save
        // did.
        QVERIFY(cache.isImageCached(id, "original"));
    }

    void destroyedWithDownloadOutstanding()
    {
        LoopbackHttpServer server;
        server.setAnswer("/slow.png", {200, png(plain(10, 10)), {}, true});
        {
            ImageCacheHandler cache;
            cache.encoleImagePaths("s", server.url("/slow.png"));
            // The handler may be destroyed only once its request has reached the server; otherwise
            // no download would be outstanding.
            QTRY_COMPARE(server.heldCount(), 1);
        }
        // The answer goes out after the handler is gone. The short wait lets the event loop
        // deliver anything still pending, which must neither crash nor store a file.
        server.release();
        QTest::qWait(100);
        QVERIFY(QDir(mCacheFolder).entryList(QDir::Files).isEmpty());
    }

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir mHome;
    QString mCacheFolder;
};

// Runs without a GUI application; the tests draw on QImage alone, which needs no window system.
QTEST_GUILESS_MAIN(TestImageCacheHandler)
#include "tst_imagecachehandler.moc"
