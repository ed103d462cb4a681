// The fonts and pictures under :/theme, and the icon-name table of the QML
// module checked against the icon font it names glyphs of.
#include "app/theme/ThemeFonts.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGlyphRun>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QtTest>

#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

class TstThemeAssets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fontsRegister();
    void faceSetsSplitEveryFace();
    void everyEntryHasItsGlyph();
    void pictures();

private:
    std::vector<std::pair<QString, char32_t>> m_entries;
};

void TstThemeAssets::initTestCase()
{
    QFile file(QStringLiteral(":/qml/js/Fonticons.js"));
    QVERIFY2(file.open(QIODevice::ReadOnly), "the module lacks its icon-name table");
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression entry(
        QStringLiteral(R"re("([a-z0-9_]+)": "\\u([0-9A-F]{4})")re"));
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        m_entries.emplace_back(m.captured(1), char32_t(m.captured(2).toUInt(nullptr, 16)));
    }
}

void TstThemeAssets::fontsRegister()
{
    QVERIFY(ThemeFonts::registerApplicationFonts());
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Roboto")));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
    // The labels choose faces by style name.
    const QStringList styles = QFontDatabase::styles(QStringLiteral("Roboto"));
    for (const char* style : {"Regular", "Medium", "Light"})
        QVERIFY2(styles.contains(QLatin1String(style)), style);

    // Drawn from our own files even where the system has faces of the same
    // family (this machine's icon font package has a compressed copy whose
    // outlines differ byte for byte).
    const struct
    {
        const char* family;
        const char* path;
    } faces[] = {{"Roboto", ":/theme/fonts/Roboto-Regular.ttf"},
                 {"Material Icons", ":/theme/fonts/MaterialIcons-Regular.ttf"}};
    for (const auto& face : faces) {
        QFont font(QLatin1String(face.family));
        font.setPixelSize(24);
        const QRawFont own(QLatin1String(face.path), 24);
        QVERIFY2(own.isValid(), face.path);
        QVERIFY2(QRawFont::fromFont(font).fontTable("glyf") == own.fontTable("glyf"), face.family);
    }
}

// The program registers its faces in two steps around the first frame: each
// face in exactly one step, and each one a face the resources hold.
void TstThemeAssets::faceSetsSplitEveryFace()
{
    using ThemeFonts::Faces;
    const QStringList first = ThemeFonts::resourcePaths(Faces::FirstPage);
    const QStringList others = ThemeFonts::resourcePaths(Faces::Others);
    QStringList both = first + others;
    QStringList all = ThemeFonts::resourcePaths(Faces::All);
    both.sort();
    all.sort();
    QCOMPARE(both, all);
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
    for (const QString& path : all)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QVERIFY(first.contains(QStringLiteral(":/theme/fonts/MaterialIcons-Regular.ttf")));
}

// The table and the font must agree entry by entry: the code point has a
// glyph, and it is the glyph the font's own ligature draws for the name.
void TstThemeAssets::everyEntryHasItsGlyph()
{
    QCOMPARE(m_entries.size(), size_t(933));
    QCOMPARE(m_entries.front().first, QStringLiteral("3d_rotation"));
    QCOMPARE(m_entries.back().first, QStringLiteral("bar_chart"));

    const QRawFont raw(QStringLiteral(":/theme/fonts/MaterialIcons-Regular.ttf"), 24);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), QStringLiteral("Material Icons"));

    QVERIFY(ThemeFonts::registerApplicationFonts());
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(24);

    QStringList wrong;
    for (const auto& [name, codePoint] : m_entries) {
        if (codePoint < 0xE000 || codePoint > 0xF8FF || !raw.supportsCharacter(codePoint)) {
            wrong << name + QStringLiteral(": no glyph");
            continue;
        }
        const QList<quint32> byCode = raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));

        QTextLayout layout(name, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const QList<quint32> byName =
            runs.size() == 1 ? runs.first().glyphIndexes() : QList<quint32>();
        if (byName != byCode)
            wrong << name + QStringLiteral(": ligature draws another glyph");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TstThemeAssets::pictures()
{
    for (const char* path : {":/theme/tamselo_logo.svg", ":/theme/ic_battery_voltage.svg"}) {
        QFile file{QString::fromLatin1(path)};
        QVERIFY2(file.open(QIODevice::ReadOnly), path);
        QVERIFY2(file.readAll().contains("<svg"), path);
    }
}

QTEST_MAIN(TstThemeAssets)
#include "tst_themeassets.moc"
