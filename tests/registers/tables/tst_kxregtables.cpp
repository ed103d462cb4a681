// The tables the build generates from a register file and an item-list file
// hold what reading the same files at run time gives. Built twice: over a
// small pair of files in every shape the reader tells apart, and over the
// shipped pair (KXREG_TABLES_JSON_DIR names the pair the tables were
// generated from).

#include "registers/tables/KxregTables.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

namespace {

using Value = KxregTables::Value;

QString quoted(const KxregTables& t, KxregTables::Text text)
{
    return u'"' + t.view(text).toString() + u'"';
}

QString dump(const KxregTables& t, const Value& v)
{
    QString out = QString::number(v.type);
    if (v.type == QJsonValue::String) {
        out += u' ' + quoted(t, v.text);
    } else if (v.type == QJsonValue::Array) {
        QStringList elements;
        for (quint32 i = 0; i < v.count; ++i)
            elements.append(dump(t, t.elements(v)[i]));
        out += u'[' + elements.join(u',') + u']';
    } else if (v.type == QJsonValue::Object) {
        QStringList members;
        for (quint32 i = 0; i < v.count; ++i) {
            const KxregTables::Member& m = t.members(v)[i];
            members.append(quoted(t, m.key) + u':' + dump(t, m.value));
        }
        out += u'{' + members.join(u',') + u'}';
    }
    return out;
}

// One line a record, every field by its content (offsets into the pool may
// differ: the generator keeps each text once).
QStringList dump(const KxregTables& t)
{
    QStringList lines;
    for (quint32 i = 0; i < t.registerCount(); ++i) {
        const KxregTables::Register& r = t.registers()[i];
        lines.append(QStringLiteral("register %1 id=%2 name=%3 type=%4 function=%5 scale=%6 "
                                    "marker=%7 flags=%8 retrieve=%9")
                         .arg(i)
                         .arg(quoted(t, r.id), quoted(t, r.name), quoted(t, r.type),
                              quoted(t, r.translateFunction))
                         .arg(r.scale)
                         .arg(r.pushMarker)
                         .arg(dump(t, r.flags), dump(t, r.onChangeRetrieve)));
    }
    for (quint32 i = 0; i < t.itemCount(); ++i) {
        const KxregTables::Item& item = t.items()[i];
        lines.append(QStringLiteral("item %1 name=%2 path=%3 ipath=%4 kxreg=%5")
                         .arg(i)
                         .arg(quoted(t, item.name), quoted(t, item.path), quoted(t, item.ipath),
                              dump(t, item.kxreg)));
    }
    return lines;
}

QString jsonFile(const char* name)
{
    return tcSourceFile(KXREG_TABLES_JSON_DIR) + u'/' + QLatin1String(name);
}

} // namespace

class TestKxregTables : public QObject
{
    Q_OBJECT

private slots:
    void generatedEqualsRead();
    void textsOfBuiltInAreNotCopied();
#ifdef KXREG_TABLES_FIXTURE
    void fixtureShapes();
    void missingFilesReadEmpty();
#endif
};

void TestKxregTables::generatedEqualsRead()
{
    const QString kxregs = jsonFile("kxregs.json");
    const QString items = jsonFile("item_list.json");
    QVERIFY2(QFile::exists(kxregs) && QFile::exists(items), qPrintable(kxregs));
    const KxregTables read = KxregTables::read(kxregs, items);
    QVERIFY(read.registerCount() > 0);
    QVERIFY(read.itemCount() > 0);

    const QStringList generated = dump(KxregTables::builtIn());
    const QStringList expected = dump(read);
    // Line by line, so a failure names the first record that differs.
    for (qsizetype i = 0; i < qMin(generated.size(), expected.size()); ++i)
        QCOMPARE(generated.at(i), expected.at(i));
    QCOMPARE(generated.size(), expected.size());
}

void TestKxregTables::textsOfBuiltInAreNotCopied()
{
    const KxregTables& builtIn = KxregTables::builtIn();
    QVERIFY(builtIn.registerCount() > 0);
    const KxregTables::Text name = builtIn.registers()[0].name;
    const QString text = builtIn.text(name);
    QCOMPARE(text.constData(), builtIn.view(name).data());

    // Texts of read files are copies: the tables may go before them.
    QString copied;
    {
        const KxregTables read = KxregTables::read(jsonFile("kxregs.json"), QString());
        copied = read.text(read.registers()[0].name);
    }
    QCOMPARE(copied, text);
}

#ifdef KXREG_TABLES_FIXTURE
void TestKxregTables::fixtureShapes()
{
    // A few fields read by hand, so that reader and generator cannot agree
    // on a wrong reading.
    const QStringList lines = dump(KxregTables::builtIn());
    const auto line = [&lines](const QString& start) {
        for (const QString& l : lines) {
            if (l.startsWith(start))
                return l;
        }
        return QString();
    };
    QCOMPARE(line(QStringLiteral("register 0 ")),
             QStringLiteral("register 0 id=\"0x0100\" name=\"KX_REG_PLAIN\" type=\"un16\" "
                            "function=\"\" scale=100 marker=0 "
                            "flags=4[3 \"Command\",2,3 \"push\"] retrieve=128"));
    const struct
    {
        int index;
        int scale;
        int marker;
    } numbers[] = {{1, 0, 0}, {2, 0, 0}, {3, 70000 & 0xFFFF, 3}, {4, 0xFFFF, -2}, {5, 100, 0},
                   {6, 0, 0}, {8, 0, 0}};
    for (const auto& n : numbers) {
        const KxregTables::Register& r = KxregTables::builtIn().registers()[n.index];
        QCOMPARE(int(r.scale), n.scale);
        QCOMPARE(r.pushMarker, n.marker);
    }
    QCOMPARE(KxregTables::builtIn().text(KxregTables::builtIn().registers()[9].name),
             QStringLiteral("KX_REG_ÄÖ€𝟘"));
    // Members sorted as QString sorts: by UTF-16 unit, so a character above
    // the basic plane (a surrogate pair) comes before U+FB00.
    QVERIFY(
        line(QStringLiteral("item 2 ")).contains(QStringLiteral("\"𝟘\":3 \"KX_REG_PLAIN\",\"ﬀ\"")));
    QVERIFY(line(QStringLiteral("item 2 ")).contains(QStringLiteral("{\"0x1000,0x2000\":")));
    QCOMPARE(line(QStringLiteral("item 7 ")),
             QStringLiteral("item 7 name=\"Missing\" path=\"/Missing\" ipath=\"\" kxreg=128"));
    QCOMPARE(line(QStringLiteral("item 10 ")),
             QStringLiteral("item 10 name=\"\" path=\"\" ipath=\"\" kxreg=128"));
}

void TestKxregTables::missingFilesReadEmpty()
{
    for (const QString& name : {QString(), QStringLiteral("/no/such/file.json"),
                                tcSourceFile("tests/registers/tables/tst_kxregtables.cpp")}) {
        const KxregTables t = KxregTables::read(name, name);
        QCOMPARE(t.registerCount(), 0u);
        QCOMPARE(t.itemCount(), 0u);
    }
}
#endif

QTEST_GUILESS_MAIN(TestKxregTables)
#include "tst_kxregtables.moc"
