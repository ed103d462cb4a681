#include "app/i18n/Translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtTest/QTest>

#include <memory>

namespace {
// A window with the boxes pages show: an Apply/Discard card's and one whose
// OK button a page named itself. texts() gives the texts of its buttons,
// fresh() the texts a box made now gives the same buttons.
const char* const kWindow = R"(import QtQuick
import QtQuick.Controls
Window {
    readonly property var kinds: [DialogButtonBox.Ok, DialogButtonBox.Cancel,
        DialogButtonBox.Abort, DialogButtonBox.Apply, DialogButtonBox.Discard,
        DialogButtonBox.Ignore, DialogButtonBox.Retry, DialogButtonBox.Close]
    DialogButtonBox {
        id: box
        standardButtons: DialogButtonBox.Ok | DialogButtonBox.Cancel | DialogButtonBox.Abort
            | DialogButtonBox.Apply | DialogButtonBox.Discard | DialogButtonBox.Ignore
            | DialogButtonBox.Retry | DialogButtonBox.Close
    }
    DialogButtonBox {
        id: named
        standardButtons: DialogButtonBox.Ok
        Component.onCompleted: standardButton(DialogButtonBox.Ok).text = "Trust"
    }
    function textsOf(b) { return kinds.map(function (k) { return b.standardButton(k).text }) }
    function texts() { return textsOf(box) }
    function namedText() { return named.standardButton(DialogButtonBox.Ok).text }
    function fresh() {
        const b = Qt.createQmlObject("import QtQuick.Controls; DialogButtonBox {}", box)
        b.standardButtons = box.standardButtons
        const out = textsOf(b)
        b.destroy()
        return out
    }
})";

QStringList call(QObject* window, const char* function)
{
    QVariant out;
    QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, out));
    return out.toStringList();
}
} // namespace

/* Dialog button boxes already on screen through a language switch: every
 * standard button takes the new language's text, also where the old language
 * gives two buttons one text. */
class TstStandardButtonTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonsFollowASwitch_data();
    void buttonsFollowASwitch();
};

void TstStandardButtonTexts::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy Test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_standardbuttontexts"));
    QSettings().clear();
}

void TstStandardButtonTexts::buttonsFollowASwitch_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Cancel and Abort share a text in de, cs and pt; Ignore and Discard in ko.
    for (const char* from : {"ru", "de", "cs", "pt", "ko"})
        QTest::addRow("%s to ja", from) << QString::fromLatin1(from) << QStringLiteral("ja");
    QTest::newRow("ja to de") << QStringLiteral("ja") << QStringLiteral("de");
    QTest::newRow("de to English") << QStringLiteral("de") << QStringLiteral("xx");
}

void TstStandardButtonTexts::buttonsFollowASwitch()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QQmlEngine engine;
    Translations translations(&engine);
    translations.selectLanguage(from);

    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl());
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    const QStringList before = call(window.get(), "texts");
    QCOMPARE(before, call(window.get(), "fresh"));

    translations.selectLanguage(to);
    const QStringList fresh = call(window.get(), "fresh");
    QVERIFY2(fresh != before, "the languages give the same texts");
    QCOMPARE(call(window.get(), "texts"), fresh);
    QVariant named;
    QMetaObject::invokeMethod(window.get(), "namedText", Q_RETURN_ARG(QVariant, named));
    QCOMPARE(named.toString(), QStringLiteral("Trust"));
}

QTEST_MAIN(TstStandardButtonTexts)
#include "tst_standardbuttontexts.moc"
