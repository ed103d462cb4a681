#include "app/i18n/Translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QFileSystemModel>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <memory>

namespace {
const char* const kLanguages[] = {"cs", "da", "de", "en", "es", "fi", "fr", "it", "ja", "ko",
                                  "nl", "pl", "pt", "ro", "ru", "sv", "tr", "uk", "vi", "zh"};

// Installed before every other translator, so asked last: it sees the texts
// that no catalogue translated.
class Untranslated : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override
    {
        const QLatin1String name(context);
        // Key names and Qt's internal look-ups are not texts on screen.
        if (name == QLatin1String("QShortcut") || name == QLatin1String("QQmlImportDatabase") ||
            name == QLatin1String("QGuiApplication"))
            return {};
        // The program's own contexts are its own catalogues' business.
        if (!name.startsWith(QLatin1Char('Q')) && name != QLatin1String("FileDialog"))
            return {};
        m_missed.insert(QStringLiteral("%1 \"%2\"%3")
                            .arg(name, QLatin1String(source),
                                 disambiguation && *disambiguation
                                     ? QStringLiteral(" (%1)").arg(QLatin1String(disambiguation))
                                     : QString()));
        return {};
    }
    bool isEmpty() const override { return false; }
    mutable QSet<QString> m_missed;
};

// The Qt Quick dialogs the program opens, with every standard button.
const char* const kQuickDialogs = R"QML(import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
ApplicationWindow {
    width: 800; height: 600; visible: true
    FileDialog { nameFilters: ["Plain text (*.txt)"]; fileMode: FileDialog.SaveFile; Component.onCompleted: open() }
    FileDialog { fileMode: FileDialog.OpenFile; Component.onCompleted: open() }
    DialogButtonBox {
        standardButtons: DialogButtonBox.Ok | DialogButtonBox.Save | DialogButtonBox.SaveAll
            | DialogButtonBox.Open | DialogButtonBox.Yes | DialogButtonBox.YesToAll
            | DialogButtonBox.No | DialogButtonBox.NoToAll | DialogButtonBox.Abort
            | DialogButtonBox.Retry | DialogButtonBox.Ignore | DialogButtonBox.Close
            | DialogButtonBox.Cancel | DialogButtonBox.Discard | DialogButtonBox.Help
            | DialogButtonBox.Apply | DialogButtonBox.Reset | DialogButtonBox.RestoreDefaults
    }
})QML";
} // namespace

/* Qt's own texts in the program's dialogs (the file dialogs, widget and Qt
 * Quick, and the standard buttons) come out in every language of the
 * program, also where the system's Qt catalogues lack them. */
class TstQtTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyQtTextTranslated_data();
    void everyQtTextTranslated();

private:
    QTemporaryDir m_dir;
};

void TstQtTexts::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_qttexts"));
    QSettings().clear();
    QVERIFY(m_dir.isValid());
    // A folder with a file and a folder, so that every column and type shows.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QFile file(m_dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TstQtTexts::everyQtTextTranslated_data()
{
    QTest::addColumn<QString>("language");
    for (const char* code : kLanguages) {
        if (qstrcmp(code, "en") != 0)
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    // A Portuguese system gets Qt's older European Portuguese catalogue,
    // which lacks the standard buttons.
    QTest::newRow("pt_PT") << QStringLiteral("pt_PT");
}

void TstQtTexts::everyQtTextTranslated()
{
    QFETCH(QString, language);
    Untranslated untranslated;
    QCoreApplication::installTranslator(&untranslated);
    QQmlEngine engine;
    {
        Translations translations(&engine);
        translations.selectLanguage(language);
        QCOMPARE(translations.selectedLanguage(), language);

        for (const QFileDialog::AcceptMode mode :
             {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
            QFileDialog dialog(nullptr, QString(), m_dir.path(),
                               QStringLiteral("Plain text (*.txt)"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(mode);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // The folder's model fills and names its columns' types afterwards.
            const auto* model = dialog.findChild<QFileSystemModel*>();
            QVERIFY(model);
            QTRY_COMPARE(model->rowCount(model->index(m_dir.path())), 2);
            QTest::qWait(50);
        }

        QQmlComponent component(&engine);
        component.setData(kQuickDialogs, QUrl());
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        QTest::qWait(200);
    }
    QCoreApplication::removeTranslator(&untranslated);
    QStringList missed(untranslated.m_missed.cbegin(), untranslated.m_missed.cend());
    missed.sort();
    for (const QString& text : std::as_const(missed))
        qWarning().noquote() << "untranslated:" << text;
    QVERIFY2(missed.isEmpty(),
             qPrintable(QStringLiteral("%1 texts untranslated").arg(missed.size())));
}

QTEST_MAIN(TstQtTexts)
#include "tst_qttexts.moc"
