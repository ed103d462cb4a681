// The saved product passwords page as the program shows it: the real PIN
// store on a product store file with its key in a private keyring (or, as
// tst_savedpasswords_store_nokeychain, without any keychain), the real
// platform helper and the real (offscreen) clipboard.
#include "app/shell/SecretClipboard.h"
#include "devices/store/ProductDb.h"
#include "security/PinManager.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/security/PinStoreKeyring.h"

#include <QtCore/QMimeData>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

#include <memory>

// Runs one page and one PIN store through all the tests. Setup opens the store, waits for its key,
// saves three passwords and only then builds the page, which reaches the store through the context
// property PinManager. The tests then read the store's list, open and copy one password through
// the page's dialog, and compare wording. They share the saved entries and the page and add no
// passwords, so the expected rows and count rest on setup alone.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {
// Upper limit for the wait on the store's key; the wait returns as soon as the key state leaves
// Loading.
constexpr int kAnswerMs = 30000;
}

class TestSavedPasswordsStore : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so they may use mPins and mPage
    // without testing them for null.
    void initTestCase()
    {
        QVERIFY(quickpage::prepareApplication(QStringLiteral("tst_savedpasswords_store")));
        QVERIFY(mDir.isValid());
        QSettings().clear();
        mDb = std::make_unique<ProductDb>(ProductDb::Location{mDir.path(), QString()});
        mPins = std::make_unique<PinManager>(*mDb);
        // The key state may still be Loading after construction. The wait keeps the event loop
        // running, and the saves below start only once the state is settled.
        QVERIFY(QTest::qWaitFor([&] { return mPins->keyState() != PinManager::KeyState::Loading; },
                                kAnswerMs));
        QCOMPARE(mPins->keyState(), pinstore::withoutKeychain() ? PinManager::KeyState::Unavailable
                                                                : PinManager::KeyState::Ready);
        // Saved out of order; one password with leading zeros.
        QVERIFY(mPins->setProductSettingsLockPIN(QStringLiteral("HQ3000CD"),
                                                 QStringLiteral("55556666")));
        // Saved as four digits but expected back as 00001234 in revealAndCopy(), so this entry
        // covers the padding to eight digits.
        QVERIFY(
            mPins->setProductSettingsLockPIN(QStringLiteral("HQ1000AB"), QStringLiteral("1234")));
        QVERIFY(mPins->setProductSettingsLockPIN(QStringLiteral("HQ2000ab"),
                                                 QStringLiteral("98765432")));

        quickpage::prepareEngine(mEngine, mColorScheme);
        // Must be set before the page is created, because its bindings look the name up in the
        // root context.
        mEngine.rootContext()->setContextProperty(QStringLiteral("PinManager"), mPins.get());
        QQmlComponent component(&mEngine,
                                QUrl(QStringLiteral("qrc:/qml/applicationsettings/"
                                                    "PageSettingsSavedProductPasswords.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        mPage.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(mPage);
    }

    void cleanupTestCase()
    {
        // The page goes before the manager it uses, so no binding is left to run against a deleted
        // PinManager.
        mPage.reset();
        mPins.reset();
    }

    // The rows come from the store in serial order, without the passwords.
    void rowsInSerialOrder()
    {
        const QStringList entries = mPins->productsPin();
        QCOMPARE(entries.size(), 3);
        QStringList serials;
        for (const QString& entry : entries) {
            // Exactly one separator means two fields, so section 1 below is the whole serial
            // number.
            QCOMPARE(entry.count(QLatin1Char(';')), 1);
            serials << entry.section(QLatin1Char(';'), 1);
        }
        // Saved as 3000, 1000, 2000 and expected as 1000, 2000, 3000; the lower-case "ab" must
        // come back unchanged.
        QCOMPARE(serials, (QStringList{QStringLiteral("HQ1000AB"), QStringLiteral("HQ2000ab"),
                                       QStringLiteral("HQ3000CD")}));
        // "1234" is also part of "00001234", so this catches the password both as typed and
        // padded, and no serial number here contains it.
        QVERIFY(!entries.join(QLatin1Char('\n')).contains(QLatin1String("1234")));
    }

    // The eye asks the store for that one password; copying it puts exactly
    // it on the clipboard, marked as a secret, with its removal pending.
    void revealAndCopy()
    {
        // Called by name with a QVariant, since an untyped QML function parameter has that type.
        QVERIFY(QMetaObject::invokeMethod(mPage.get(), "openPin",
                                          Q_ARG(QVariant, QStringLiteral("HQ1000AB"))));
        auto* dialog = mPage->property("dialogViewPin").value<QObject*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("pin").toString(), QStringLiteral("00001234"));
        QCOMPARE(dialog->property("serial").toString(), QStringLiteral("HQ1000AB"));

        QObject* pinLine = dialog->findChild<QObject*>(QStringLiteral("pinLine"));
        QVERIFY(pinLine);
        QVERIFY(QMetaObject::invokeMethod(pinLine, "copy"));
        QClipboard* clipboard = QGuiApplication::clipboard();
        QCOMPARE(clipboard->text(), QStringLiteral("00001234"));
        QCOMPARE(
            clipboard->mimeData()->data(QString::fromLatin1(SecretClipboard::kPasswordHintFormat)),
            QByteArrayLiteral("secret"));
        // The pending removal is found through the SecretClipboard object that is a child of the
        // clipboard.
        auto* pending = clipboard->findChild<SecretClipboard*>();
        QVERIFY(pending && pending->clearPending());
    }

    // What the page and the lock's texts tell of where the passwords went.
    void textsFollowTheKeychain()
    {
        const bool saved = !pinstore::withoutKeychain();
        auto* title = mPage->findChild<QObject*>(QStringLiteral("cardTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(),
                 saved ? QStringLiteral("Settings password saved to local database")
                       : QStringLiteral("Settings password kept until TamseloConnect closes"));

        QQmlComponent component(&mEngine);
        // The URL only gives the inline QML a base inside the resources for resolving its imports;
        // the text itself comes from setData().
        component.setData("import qml\nLockSettingsDialogs {}\n",
                          QUrl(QStringLiteral("qrc:/qml/lock_texts_probe.qml")));
        const std::unique_ptr<QObject> texts(component.create());
        QVERIFY2(texts, qPrintable(component.errorString()));
        QVariant success;
        QVariant why;
        QVERIFY(QMetaObject::invokeMethod(texts.get(), "lockSuccessText",
                                          Q_RETURN_ARG(QVariant, success),
                                          Q_ARG(QVariant, QStringLiteral("12345678")),
                                          Q_ARG(QVariant, false), Q_ARG(QVariant, true)));
        QVERIFY(QMetaObject::invokeMethod(texts.get(), "whyLockText", Q_RETURN_ARG(QVariant, why)));
        // Comparing contains() with the flag checks both directions: with a keychain the "saved"
        // phrases must appear and the "not saved" ones must be absent, and without one the
        // reverse.
        QCOMPARE(success.toString().contains(QLatin1String("no need to log-in again")), saved);
        QCOMPARE(success.toString().contains(QLatin1String("only until it is closed")), !saved);
        QCOMPARE(why.toString().contains(QLatin1String("will remember the password")), saved);
        QCOMPARE(why.toString().contains(QLatin1String("the password is not saved")), !saved);
    }

private:
    // Members are destroyed in reverse order, so the page goes before the engine, the manager
    // before the database it refers to, and the folder with the store file last.
    QTemporaryDir mDir;
    std::unique_ptr<ProductDb> mDb;
    std::unique_ptr<PinManager> mPins;
    DesktopColorScheme mColorScheme{false};
    QQmlEngine mEngine;
    std::unique_ptr<QQuickItem> mPage;
};

QTEST_MAIN(TestSavedPasswordsStore)
#include "tst_savedpasswords_store.moc"
