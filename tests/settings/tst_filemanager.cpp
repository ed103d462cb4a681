/*
 * Runs the program's file handling against real files: taking in a file the user opens, finding
 * free names, merging, writing on a full disk, deleting temporary files, and turning file dialog
 * answers into paths and start folders. Two temporary folders shared by the tests stand for the
 * program's data home and the user's own folder. initTestCase() redirects the data home before a
 * path is asked for, and init() empties both folders before every test row. The tests then compare
 * what is on disk afterwards. The start folder tests also write to QSettings, which init() leaves
 * alone, so they remove their own keys.
 */
#include "settings/AppFolders.h"
#include "settings/DialogFiles.h"
#include "settings/FileManager.h"
#include "tests/platform/wholefile/FileSizeLimit.h"
#include "tests/settings/FixtureFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart also checks that the file exists.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted by name, so that callers can compare the whole list with a literal one. Subfolders and
// hidden files are not listed.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TstFileManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these two itself: initTestCase() once before the first test, init() before
    // every test and every row of a table.
    void initTestCase();
    void init();

    void incomingFiles_data();
    void incomingFiles();
    void incomingSettingsFilesGetFreeNames();
    void fileFromTheProgramsFolderStays();
    void uniqueNameWithoutSuffix();
    void fileExists();
    void mergeFiles();
    void mergeRefusesDuplicates();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void removeTempFileStaysInside_data();
    void removeTempFileStaysInside();
    void dialogAnswers_data();
    void dialogAnswers();
    void dialogStartFolders();
    void dialogFolderKeptOnceUsed_data();
    void dialogFolderKeptOnceUsed();

private:
    // mData holds the program's folders, mUser the files that play the user's own. Both live as
    // long as the test object and are deleted with it, so their content would carry over from test
    // to test without init().
    QTemporaryDir mData;
    QTemporaryDir mUser;
};

void TstFileManager::initTestCase()
{
    QVERIFY(mData.isValid() && mUser.isValid());
    // The program's folders go below a temporary data home.
    qputenv("XDG_DATA_HOME", mData.path().toLocal8Bit());
    // These names also select the store that a default QSettings opens in the dialog tests, so
    // they must be set before one is used.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_filemanager"));
    // Proves the redirection worked. Without it init() would delete the data folder of a real
    // installation recursively.
    QVERIFY(AppFolders::data().startsWith(mData.path()));
    QCOMPARE(FileManager().getSettingsLocation(), QUrl::fromLocalFile(AppFolders::settings()));
    QCOMPARE(AppFolders::firmware(), AppFolders::data() + QStringLiteral("/Firmware"));
    QCOMPARE(AppFolders::temp(), AppFolders::data() + QStringLiteral("/Temp"));
}

void TstFileManager::init()
{
    // The folder itself goes too, not only its content: incomingFiles() relies on its absence to
    // show that a refused file creates nothing.
    QDir(AppFolders::data()).removeRecursively();
    for (const QString& name : filesIn(mUser.path()))
        QFile::remove(mUser.filePath(name));
}

// A literal streamed into a QString column is converted, but the content column needs a real
// QByteArray. Rows that take nothing in leave folder empty; their type of -1 is never compared.
void TstFileManager::incomingFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("folder"); // empty: nothing is taken in
    QTest::addColumn<QString>("storedAs");
    QTest::addColumn<int>("type");

    const QString firmware = QStringLiteral("Firmware");
    const QString settings = QStringLiteral("Settings");
    QTest::newRow("dup, upper case") << "fw.DUP" << QByteArray("dup bytes") << firmware << "fw.dup"
                                     << int(FileManager::FirmwareFile);
    // The elements inside decide, not the suffix: an XML file with a zcm, bup or dup element is
    // stored as a .dup file under the same base name.
    QTest::newRow("xml holding a firmware")
        << "update.xml" << QByteArray("<?xml version=\"1.0\"?><firmware><zcm/></firmware>")
        << firmware << "update.dup" << int(FileManager::FirmwareFile);
    QTest::newRow("xml holding a bus firmware")
        << "bus.xml" << QByteArray("<list><bup a=\"1\"/><dup/></list>") << firmware << "bus.dup"
        << int(FileManager::FirmwareFile);
    QTest::newRow("xml without firmware")
        << "notes.xml" << QByteArray("<notes><note/></notes>") << QString() << QString() << -1;
    // A dup element alone is not enough; the document must also be well formed.
    QTest::newRow("broken xml") << "broken.xml" << QByteArray("<dup>") << QString() << QString()
                                << -1;
    // The length is given because the text holds zero bytes: 5 letters and 4 zeros make 9, where
    // the plain constructor would stop after the letters.
    QTest::newRow("settings file") << "boat.vozo" << QByteArray("TCCFH\0\0\0\0", 9) << settings
                                   << "boat.vozo" << int(FileManager::SettingsFile);
    // The copy mark behind the suffix is dropped, so the stored file gets its proper suffix back.
    QTest::newRow("settings file, browser copy") << "boat.vozo (2)" << QByteArray("{}") << settings
                                                 << "boat.vozo" << int(FileManager::SettingsFile);
    QTest::newRow("picture") << "photo.png" << QByteArray("\x89PNG") << QString() << QString()
                             << -1;
}

void TstFileManager::incomingFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, folder);
    QFETCH(QString, storedAs);
    QFETCH(int, type);

    const QString original = writeFixture(mUser, name, content);
    FileManager manager;
    QSignalSpy incoming(&manager, &FileManager::incomingURL);
    manager.handleURL(QUrl::fromLocalFile(original));

    // Whatever happens, the user's own file stays where it was, unchanged.
    QCOMPARE(contentOf(original), content);
    // A refusal must stay silent and leave no trace. init() removed the data folder, so neither
    // creating the manager nor the refusal may have made it again.
    if (folder.isEmpty()) {
        QCOMPARE(incoming.count(), 0);
        QVERIFY(!QDir(AppFolders::data()).exists());
        return;
    }
    const QString stored =
        AppFolders::data() + QLatin1Char('/') + folder + QLatin1Char('/') + storedAs;
    // Comparing the whole folder, not just the expected name, also catches a second copy or a
    // leftover.
    QCOMPARE(filesIn(QFileInfo(stored).path()), QStringList{storedAs});
    QCOMPARE(contentOf(stored), content);
    QCOMPARE(incoming.count(), 1);
    QCOMPARE(incoming.at(0).at(0).toString(), QUrl::fromLocalFile(stored).toString());
    QCOMPARE(incoming.at(0).at(1).toInt(), type);
}

// The same file is handed over three times and stored three times: equal content is not
// recognised, and the counter starts at 1 with the second copy. The signal must carry the name
// actually used, as the last one shows.
void TstFileManager::incomingSettingsFilesGetFreeNames()
{
    FileManager manager;
    QSignalSpy incoming(&manager, &FileManager::incomingURL);
    const QString original = writeFixture(mUser, QStringLiteral("report.vozo"), "1");
    for (int i = 0; i < 3; ++i)
        manager.handleURL(QUrl::fromLocalFile(original));
    QCOMPARE(filesIn(AppFolders::settings()),
             QStringList({"report.vozo", "report_1.vozo", "report_2.vozo"}));
    QCOMPARE(incoming.count(), 3);
    QVERIFY(incoming.at(2).at(0).toString().endsWith(QLatin1String("/report_2.vozo")));
    QVERIFY(QFile::exists(original));
}

// A file already in the settings folder is announced under its own URL and not copied. Treated
// like a foreign file it would gain a twin, mine_1.vozo, at each opening.
void TstFileManager::fileFromTheProgramsFolderStays()
{
    QVERIFY(QDir().mkpath(AppFolders::settings()));
    const QString own = AppFolders::settings() + QStringLiteral("/mine.vozo");
    QFile file(own);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FileManager manager;
    QSignalSpy incoming(&manager, &FileManager::incomingURL);
    manager.handleURL(QUrl::fromLocalFile(own));
    QCOMPARE(filesIn(AppFolders::settings()), QStringList{"mine.vozo"});
    QCOMPARE(incoming.count(), 1);
    QCOMPARE(incoming.at(0).at(0).toString(), QUrl::fromLocalFile(own).toString());
}

// The counter goes before the point, and the point is kept even when no suffix follows it, hence
// name_1. with its final point. A path that is not taken comes back unchanged.
void TstFileManager::uniqueNameWithoutSuffix()
{
    const QString taken = writeFixture(mUser, QStringLiteral("name"), "x");
    QCOMPARE(FileManager::getUniqueFilePath(QUrl::fromLocalFile(taken)).toLocalFile(),
             mUser.filePath(QStringLiteral("name_1.")));
    const QString free = mUser.filePath(QStringLiteral("free.vozo"));
    QCOMPARE(FileManager::getUniqueFilePath(QUrl::fromLocalFile(free)).toLocalFile(), free);
}

// Plain paths, file URL texts and qrc URLs are all accepted, but a folder never counts as a file,
// neither on disk nor in the resources.
void TstFileManager::fileExists()
{
    const QString file = writeFixture(mUser, QStringLiteral("here.txt"), "x");
    QVERIFY(FileManager::fileExists(file));
    QVERIFY(FileManager::fileExists(QUrl::fromLocalFile(file).toString()));
    QVERIFY(!FileManager::fileExists(mUser.path()));
    QVERIFY(!FileManager::fileExists(mUser.filePath(QStringLiteral("gone.txt"))));
    // Passes only when this resource is built into the test program.
    QVERIFY(FileManager::fileExists(QStringLiteral("qrc:/res/json/customProfiles.json")));
    QVERIFY(!FileManager::fileExists(QStringLiteral("qrc:/res/json")));
}

void TstFileManager::mergeFiles()
{
    // Each part is 100000 bytes, and the first byte is marked, so a copy that loses, repeats or
    // swaps blocks differs from a + b.
    QByteArray a(100000, 'a');
    a[0] = 'A';
    const QByteArray b(100000, 'b');
    const QString pathA = writeFixture(mUser, QStringLiteral("part1"), a);
    const QString pathB = writeFixture(mUser, QStringLiteral("part2"), b);
    const QString out = mUser.filePath(QStringLiteral("config.zip"));

    // The URLs are bare paths without a scheme here, and the result is the output URL just as it
    // was passed.
    QCOMPARE(FileManager::mergeFiles(QUrl(pathA), QUrl(pathB), QUrl(out), false), QUrl(out));
    QCOMPARE(contentOf(out), a + b);

    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(a + b, QCryptographicHash::Md5).toHex());
    // With the last argument true, the MD5 of the merged bytes is put straight before the file
    // name, as lower-case hex with no separator. The result is then a proper local file URL, so
    // toLocalFile() gives its path.
    const QUrl renamed = FileManager::mergeFiles(QUrl(pathA), QUrl(pathB), QUrl(out), true);
    QCOMPARE(renamed.toLocalFile(), mUser.filePath(digest + QStringLiteral("config.zip")));
    QCOMPARE(contentOf(renamed.toLocalFile()), a + b);
    QCOMPARE(FileManager::getFileMd5(QUrl(renamed.toLocalFile())), digest);
}

// Writing to one of the inputs must be refused before the output is opened, since truncating it
// would destroy the part still to be read. An empty URL reports the refusal.
void TstFileManager::mergeRefusesDuplicates()
{
    const QString pathA = writeFixture(mUser, QStringLiteral("a"), "first");
    const QString pathB = writeFixture(mUser, QStringLiteral("b"), "second");
    QVERIFY(FileManager::mergeFiles(QUrl(pathA), QUrl(pathB), QUrl(pathA), false).isEmpty());
    // The same file under another spelling would be emptied just the same.
    const QString twisted = mUser.path() + QStringLiteral("/./a");
    // A comparison of the path texts would miss this one: dir/./a and dir/a differ as text but
    // name one file.
    QVERIFY(FileManager::mergeFiles(QUrl(pathA), QUrl(pathB), QUrl(twisted), false).isEmpty());
    QCOMPARE(contentOf(pathA), QByteArray("first"));
    // An input that cannot be read leaves an older output as it was.
    const QString out = writeFixture(mUser, QStringLiteral("out"), "older");
    QVERIFY(FileManager::mergeFiles(QUrl(pathA), QUrl(mUser.filePath("none")), QUrl(out), false)
                .isEmpty());
    QCOMPARE(contentOf(out), QByteArray("older"));
}

// The limit is in bytes. The CSV comes to 4718 bytes and the merged file to 6000, so 4096 lets a
// first piece through and cuts the rest; 0 refuses even the first byte.
void TstFileManager::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<int>("limit");
    // Smaller than Qt's write buffer: its bytes meet the disk only at the end.
    QTest::newRow("csv export, cut short") << false << 4096;
    QTest::newRow("csv export, no room") << false << 0;
    QTest::newRow("merged configuration, cut short") << true << 4096;
}

// The History tab's CSV export and the merged configuration file, written
// where a file size limit fails writes as a full disk does: false, and the
// file that was there keeps its bytes.
void TstFileManager::fullDiskKeepsTheOldFile()
{
    QFETCH(bool, merge);
    QFETCH(int, limit);
    const QByteArray old = "Date,Yield (Wh)\n2024-05-01,1200\n";
    const QString path = writeFixture(mUser, QStringLiteral("keep.csv"), old);
    // Each part fits below 4096 bytes alone, so the merge runs into the limit inside the second
    // part, at its byte 1096.
    const QByteArray part(3000, 'p');
    const QString pathA = writeFixture(mUser, QStringLiteral("part1"), part);
    const QString pathB = writeFixture(mUser, QStringLiteral("part2"), part);
    QByteArray csv = "Date,Yield (Wh)\n";
    for (int day = 1; day <= 300; ++day)
        csv += "2024-05-" + QByteArray::number(day % 28 + 1) + ",1200\n";

    bool written = true;
    {
        // Fixtures are written before this block and results compared after it, so that the bound,
        // which lives only inside it, covers just the call under test.
        FileSizeLimit bound{rlim_t(limit)};
        QVERIFY(bound.active());
        // The two writers report failure differently, mergeFiles() by an empty URL and writeFile()
        // by false; both end up in one flag.
        written =
            merge ? !FileManager::mergeFiles(QUrl(pathA), QUrl(pathB), QUrl(path), false).isEmpty()
                  : FileManager::writeFile(csv, QUrl::fromLocalFile(path));
    }
    QVERIFY(!written);
    QCOMPARE(contentOf(path), old);
    // A half-written helper file beside the target would show up here as a fourth name.
    QCOMPARE(filesIn(mUser.path()), (QStringList{"keep.csv", "part1", "part2"}));
}

// A target is a kind and a name joined by a colon. removeTempFileStaysInside() turns it into a
// path, since the real folders are known only at run time.
void TstFileManager::removeTempFileStaysInside_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("removed");

    QTest::newRow("saved settings") << QStringLiteral("temp:saved.vozo") << true;
    QTest::newRow("elsewhere") << QStringLiteral("user:mine.vozo") << false;
    QTest::newRow("climbing out") << QStringLiteral("climb:mine.vozo") << false;
    // The path lies in the temporary folder, but the link it names points to the user's file.
    // Judging by the path text alone would accept it.
    QTest::newRow("link leading out") << QStringLiteral("link:mine.vozo") << false;
    // The folder Temp2 begins with the letters of Temp, so a prefix comparison without the closing
    // slash would take it for the inside.
    QTest::newRow("folder of a like name") << QStringLiteral("sibling:mine.vozo") << false;
    QTest::newRow("the folder itself") << QStringLiteral("folder:") << false;
    QTest::newRow("missing") << QStringLiteral("temp-missing:gone.vozo") << false;
    QTest::newRow("empty") << QString() << false;
}

void TstFileManager::removeTempFileStaysInside()
{
    QFETCH(QString, target);
    QFETCH(bool, removed);

    const QString temp = AppFolders::temp();
    QVERIFY(QDir().mkpath(temp));
    QVERIFY(QDir().mkpath(temp + QStringLiteral("2")));
    const QString outside = writeFixture(mUser, QStringLiteral("mine.vozo"), "user's own");
    QFile::copy(outside, temp + QStringLiteral("2/mine.vozo"));
    {
        // The block closes the file, so that its bytes are written and no handle is open when it
        // is to be removed.
        QFile saved(temp + QStringLiteral("/saved.vozo"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write("saved");
    }
    QVERIFY(QFile::link(outside, temp + QStringLiteral("/mine.vozo")));

    // For temp:saved.vozo this gives temp and saved.vozo. An empty target matches no branch below
    // and leaves the path empty, which becomes an empty URL.
    const QString kind = target.section(QLatin1Char(':'), 0, 0);
    const QString name = target.section(QLatin1Char(':'), 1);
    QString path;
    // In the climb case, Temp/.. is the data folder again, so the relative path from there leads
    // to the user's file although the text begins with the temporary folder.
    if (kind == QLatin1String("temp") || kind == QLatin1String("temp-missing"))
        path = temp + QLatin1Char('/') + name;
    else if (kind == QLatin1String("user"))
        path = outside;
    else if (kind == QLatin1String("climb"))
        path = temp + QStringLiteral("/../") + QDir(AppFolders::data()).relativeFilePath(outside);
    else if (kind == QLatin1String("link"))
        path = temp + QStringLiteral("/mine.vozo");
    else if (kind == QLatin1String("sibling"))
        path = temp + QStringLiteral("2/mine.vozo");
    else if (kind == QLatin1String("folder"))
        path = temp;

    const QUrl url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    QCOMPARE(FileManager::removeTempFile(url), removed);
    // The target must still be there unless it was removed, never existed or was no path at all.
    // For the link row this follows the link, so it holds while the user's file exists.
    QCOMPARE(QFileInfo::exists(path),
             !removed && kind != QLatin1String("temp-missing") && !path.isEmpty());
    // The user's own file survives every case.
    QCOMPARE(contentOf(outside), QByteArray("user's own"));
}

// Each form a file dialog answers in reaches the file the user named, through
// the writer the pages call; what names no local file is refused.
void TstFileManager::dialogAnswers_data()
{
    // %1 stands for the row's own folder. An empty name means that the answer must be refused.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("name");

    // The encoded row also contains %20 and %23, which look like place markers. QString::arg()
    // replaces only the lowest-numbered one, %1, so they reach the code intact.
    QTest::newRow("file URL") << QStringLiteral("file://%1/report.log") << "report.log";
    QTest::newRow("file URL, encoded")
        << QStringLiteral("file://%1/my%20report%231.log") << "my report#1.log";
    // The text of a file URL as QML gives it: decoded.
    QTest::newRow("file URL text") << QStringLiteral("file://%1/my report.log") << "my report.log";
    // Qt's own QML save dialog: a typed name joined to the folder's path.
    QTest::newRow("plain path") << QStringLiteral("%1/history.csv") << "history.csv";
    QTest::newRow("plain path, space and hash")
        << QStringLiteral("%1/day 1#2.csv") << "day 1#2.csv";
    QTest::newRow("plain path, percent") << QStringLiteral("%1/100%.csv") << "100%.csv";
    // The expected path has a single slash, so the answer must come back tidied, not just
    // unchanged.
    QTest::newRow("plain path, doubled slash") << QStringLiteral("%1//x.csv") << "x.csv";
    // Parsed as a URL, this text has a query from the question mark on, as the row with a hash has
    // a fragment. Both must be joined to the path again, or the file would be called why.
    QTest::newRow("plain path, question mark") << QStringLiteral("%1/why?.csv") << "why?.csv";
    // Blanks at either end are part of a name.
    QTest::newRow("plain path, blanks at the ends")
        << QStringLiteral("%1/ two  spaces ") << " two  spaces ";
    QTest::newRow("relative") << QStringLiteral("history.csv") << QString();
    QTest::newRow("remote") << QStringLiteral("https://example.org%1/a.csv") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstFileManager::dialogAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, name);
    // A new folder for each row, so that the count of files at the end can be exact.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (answer.contains(QLatin1String("%1")))
        answer = answer.arg(dir.path());
    const QString expected = name.isEmpty() ? QString() : dir.filePath(name);

    QCOMPARE(DialogFiles::pathOf(answer), expected);
    // What QML hands a receiver's URL parameter when a page passes the text on.
    QCOMPARE(DialogFiles::pathOf(QUrl(answer)), expected);
    QCOMPARE(DialogFiles::urlOf(answer).toLocalFile(), expected);

    const QByteArray bytes("a;b\n1;2\n");
    // The URL is built from the raw answer on purpose, not with fromLocalFile(): writeFile()
    // itself has to cope with each form and refuse those without a local file.
    QCOMPARE(FileManager::writeFile(bytes, QUrl(answer)), !name.isEmpty());
    if (!name.isEmpty()) {
        QCOMPARE(contentOf(expected), bytes);
        QVERIFY(DialogFiles::fileExists(answer));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), name.isEmpty() ? 0 : 1);
    // Nothing lands in the working folder.
    QVERIFY(!QFileInfo::exists(QStringLiteral("history.csv")));
}

// A dialog opens where the user last chose a file of its kind, while that
// folder exists; else in the documents folder or the home folder.
void TstFileManager::dialogStartFolders()
{
    // On Unix the home and documents folders follow HOME, so it is redirected before either is
    // asked for. The documents folder does not exist at first, which gives the fallback to the
    // home folder.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    QCOMPARE(DialogFiles::startFolder(QStringLiteral("csv")).toLocalFile(), home.path());
    QVERIFY(QDir().mkpath(documents));
    QCOMPARE(DialogFiles::startFolder(QStringLiteral("csv")).toLocalFile(), documents);

    const QString chosen = home.filePath(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(chosen));
    // The path of the chosen file is passed, and the folder holding it is what counts.
    DialogFiles::rememberFolder(QStringLiteral("csv"), chosen + QStringLiteral("/day.csv"));
    QCOMPARE(DialogFiles::startFolder(QStringLiteral("csv")).toLocalFile(), chosen);
    // Each kind keeps its own.
    QCOMPARE(DialogFiles::startFolder(QStringLiteral("report")).toLocalFile(), documents);
    // A remembered folder that has gone is skipped, and the choice falls back to documents.
    QVERIFY(QDir(chosen).removeRecursively());
    QCOMPARE(DialogFiles::startFolder(QStringLiteral("csv")).toLocalFile(), documents);

    QSettings().remove(DialogFiles::settingsKey(QStringLiteral("csv")));
    qputenv("HOME", oldHome);
}

// The table crosses saving or reading with when the file is written. For a save, a file merely
// being there proves nothing, as the refused row with an old file shows; a file that was read
// counts at once.
void TstFileManager::dialogFolderKeptOnceUsed_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("before");  // the chosen file there before the choice
    QTest::addColumn<QString>("when"); // "now": the file is written at once; "later"; "never"
    QTest::addColumn<bool>("kept");
    QTest::newRow("new file written") << true << false << "now" << true;
    QTest::newRow("old file replaced") << true << true << "now" << true;
    // A conversion writes its workbook once the user starts it; the next
    // opening, even after a restart, finds it written.
    QTest::newRow("written later") << true << true << "later" << true;
    QTest::newRow("write refused, no file") << true << false << "never" << false;
    QTest::newRow("write refused, old file stays") << true << true << "never" << false;
    QTest::newRow("file read") << false << true << "never" << true;
}

// A dialog starts where a file of its kind was last read or written: the
// folder of a chosen file counts only once the file was read there, or seen
// written.
void TstFileManager::dialogFolderKeptOnceUsed()
{
    QFETCH(bool, saving);
    QFETCH(bool, before);
    QFETCH(QString, when);
    QFETCH(bool, kept);
    const QString kind = QStringLiteral("usedFolder");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString good = root.filePath(QStringLiteral("good"));
    // The hash in the name would start a fragment if the path were parsed as a URL, so the folder
    // must be kept as a path or be encoded.
    const QString chosen = root.filePath(QStringLiteral("chosen #1"));
    QVERIFY(QDir().mkpath(good) && QDir().mkpath(chosen));
    // Gives the kind a known earlier folder, so that a choice that does not count has something to
    // fall back to.
    DialogFiles::rememberFolder(kind, good + QStringLiteral("/a.csv"));
    const QString file = chosen + QStringLiteral("/b.csv");
    // Opening for writing alone truncates, and the file is closed on return, so its new size is on
    // disk before the next call looks at it.
    const auto write = [&file](const QByteArray& bytes) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    if (before)
        QVERIFY(write("old"));

    // The order matters: the choice is noted before the write, so that the state of the file then
    // can be told from its state when settled. The new text has 11 bytes against 3 for the old, so
    // a replaced file differs in size too.
    DialogFiles::noteChoice(kind, QUrl::fromLocalFile(file), saving);
    if (when == QLatin1String("now"))
        QVERIFY(write("new, longer"));
    DialogFiles::settleChoice(kind);
    if (when == QLatin1String("later")) {
        // Asking while the file is still unwritten gives the earlier folder, but must not drop the
        // pending choice, or the write that follows would go unseen.
        QCOMPARE(DialogFiles::startFolder(kind).toLocalFile(), good);
        QVERIFY(write("new, longer"));
    }
    // Asked twice, since the first call may settle a pending choice; the answer has to stay the
    // same after that.
    QCOMPARE(DialogFiles::startFolder(kind).toLocalFile(), kept ? chosen : good);
    QCOMPARE(DialogFiles::startFolder(kind).toLocalFile(), kept ? chosen : good);

    // A choice that was never written may still be pending, so both keys are removed, or the next
    // row would start with it.
    QSettings().remove(DialogFiles::settingsKey(kind));
    QSettings().remove(DialogFiles::pendingKey(kind));
}

// Creates a QCoreApplication but no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TstFileManager)
#include "tst_filemanager.moc"
