#include "app/shell/DesktopColorScheme.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

class TstDesktopColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void portalValue_data();
    void portalValue();
    void gtkSettingsFile_data();
    void gtkSettingsFile();
    void writtenSchemeIsNotified();
};

void TstDesktopColorScheme::portalValue_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<DesktopColorScheme::Scheme>("scheme");
    QTest::newRow("no preference") << 0u << DesktopColorScheme::Unknown;
    QTest::newRow("prefer dark") << 1u << DesktopColorScheme::Dark;
    QTest::newRow("prefer light") << 2u << DesktopColorScheme::Light;
    QTest::newRow("future value") << 3u << DesktopColorScheme::Unknown;
}

void TstDesktopColorScheme::portalValue()
{
    QFETCH(uint, value);
    QFETCH(DesktopColorScheme::Scheme, scheme);
    QCOMPARE(DesktopColorScheme::fromPortalValue(value), scheme);
}

void TstDesktopColorScheme::gtkSettingsFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<DesktopColorScheme::Scheme>("scheme");
    QTest::newRow("dark theme name")
        << QByteArray("[Settings]\ngtk-theme-name=Adwaita-dark\n") << DesktopColorScheme::Dark;
    QTest::newRow("light theme name")
        << QByteArray("[Settings]\ngtk-theme-name=Adwaita\n") << DesktopColorScheme::Light;
    QTest::newRow("prefer-dark flag beats name")
        << QByteArray("[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=1\n")
        << DesktopColorScheme::Dark;
    QTest::newRow("prefer-dark true")
        << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=true\n")
        << DesktopColorScheme::Dark;
    QTest::newRow("nothing said") << QByteArray("[Settings]\ngtk-font-name=Sans 10\n")
                                  << DesktopColorScheme::Unknown;
}

void TstDesktopColorScheme::gtkSettingsFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(DesktopColorScheme::Scheme, scheme);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    QCOMPARE(DesktopColorScheme::fromGtkSettingsFile(path), scheme);
    QCOMPARE(DesktopColorScheme::fromGtkSettingsFile(dir.filePath(QStringLiteral("missing.ini"))),
             DesktopColorScheme::Unknown);
}

void TstDesktopColorScheme::writtenSchemeIsNotified()
{
    DesktopColorScheme scheme(false);
    QCOMPARE(scheme.colorScheme(), DesktopColorScheme::Unknown);
    QVERIFY(!scheme.dark());
    QSignalSpy changed(&scheme, &DesktopColorScheme::colorSchemeChanged);
    scheme.setColorScheme(DesktopColorScheme::Dark);
    scheme.setColorScheme(DesktopColorScheme::Dark);
    QCOMPARE(changed.count(), 1);
    QVERIFY(scheme.dark());
    QVERIFY(scheme.setProperty("colorScheme", int(DesktopColorScheme::Light)));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!scheme.dark());
}

QTEST_GUILESS_MAIN(TstDesktopColorScheme)
#include "tst_desktopcolorscheme.moc"
