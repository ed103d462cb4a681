// The texts users see for bus update results: the "V<code> - " prefix, the
// table's message, the gaps, and translation of the message only.
#include "kxbusupdater/VffUpdaterError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtTest/QtTest>

// Covers the static getDescription(), the description() that is called by name, and the table
// behind both.
class TestVffUpdaterError : public QObject
{
    Q_OBJECT

private slots:
    void description_data();
    void description();
    void tableHasNoGapsFilled();
    void translatedMessageOnly();
};

void TestVffUpdaterError::description_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << 0 << "V0 - No error.";
    QTest::newRow("read error")
        << 52
        << "V52 - Failed to start Update. File read error. Please check file location and "
           "access permissions. Make sure you selected a valid update file and try again.";
    // Texts are compared exactly. A table message is also the key a translation is looked up by,
    // so tidying its blanks would lose existing translations as well as fail here.
    QTest::newRow("open error keeps its two blanks")
        << 50
        << "V50 - Failed to start Update. File open error.  Please check file location and access "
           "permissions. "
           "Make sure you selected a valid update file and try again.";
    QTest::newRow("BMS") << 25 << "V25 - Updates can not be performed with a KXBUS BMS connected.";
    // 30 lies between the table's 26 and 40. Codes without an entry keep their number, sign
    // included, in the prefix.
    QTest::newRow("gap") << 30 << "V30 - Unknown error occurred.";
    QTest::newRow("negative") << -1 << "V-1 - Unknown error occurred.";
    QTest::newRow("above the table") << 81 << "V81 - Unknown error occurred.";
}

void TestVffUpdaterError::description()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(VffUpdaterError::getDescription(code), text);
    // The same through the method the pages call.
    VffUpdaterError error;
    QString viaMeta;
    // Looks the method up by name at run time, so it returns false if description() is renamed or
    // no longer invokable, which a direct call would not show for the pages.
    QVERIFY(QMetaObject::invokeMethod(&error, "description", Q_RETURN_ARG(QString, viaMeta),
                                      Q_ARG(int, code)));
    QCOMPARE(viaMeta, text);
}

// Comparing whole lists also catches a wrong order or a duplicate: 27 + 1 + 7 = 35 entries are
// expected.
void TestVffUpdaterError::tableHasNoGapsFilled()
{
    // 0-26, 40 and 50-56, in order, each once.
    QList<int> codes;
    for (const auto& entry : VffUpdaterError::errors)
        codes.append(entry.code);
    QList<int> expected;
    for (int c = 0; c <= 26; ++c)
        expected.append(c);
    expected.append(40);
    for (int c = 50; c <= 56; ++c)
        expected.append(c);
    QCOMPARE(codes, expected);
}

namespace {

// A translator for one message, standing in for a loaded catalogue.
class OneMessage : public QTranslator
{
public:
    // With no catalogue loaded, the base class would report itself empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "VffUpdaterError" && QByteArray(source) == "No error.")
            return QStringLiteral("Kein Fehler.");
        // A null string means no translation here, so Qt falls back to the source text.
        return {};
    }
};

} // namespace

// The prefix stays "V0 - " while the message changes, and the translator takes effect without a
// restart because the text is looked up on each call. It is installed for the whole application,
// so it is taken out again at the end.
void TestVffUpdaterError::translatedMessageOnly()
{
    OneMessage translator;
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(VffUpdaterError::getDescription(0), QStringLiteral("V0 - Kein Fehler."));
    QCoreApplication::removeTranslator(&translator);
}

QTEST_GUILESS_MAIN(TestVffUpdaterError)
#include "tst_vffupdatererror.moc"
