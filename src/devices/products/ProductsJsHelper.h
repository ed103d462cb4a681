#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

class QQmlEngine;

// Lets the back end ask the product script (QML) what it knows of a product:
// its pages, icon and built-in firmware folder. It creates one windowless
// object of the QML type QmlProductsWrapper from the module "qml" and calls
// its functions, always on the thread that owns the engine: a call from
// another thread is carried there and waited for, bounded. (The firmware
// feed asks its own way, with a bounded wait of its own.)
// The object is made at the first call, not with the helper: importing the
// module and compiling the product script would otherwise hold up the
// program's first frame for something no page needs then.
class ProductsJsHelper : public QObject
{
    Q_OBJECT

public:
    explicit ProductsJsHelper(QQmlEngine* engine, QObject* parent = nullptr);

    // Calls the wrapper's function `func` with `arg` (no argument when `arg`
    // is invalid): directly on the helper's thread, queued and waited for
    // from any other. Invalid without a wrapper, and when the helper's thread
    // did not answer in time (it may be waiting for the caller).
    Q_INVOKABLE QVariant callQmlFunction(const char* func, QVariant arg = QVariant());
    // The product script's description of the product; meant for the
    // helper's thread.
    Q_INVOKABLE QVariant getProductDetails(quint16 productId);
    // Product id (decimal text) to built-in firmware folder, for the ids that
    // have one.
    Q_INVOKABLE QVariantMap getIncludedFirmwareFolderList(QList<quint16> productIdList);

    // The wrapper, made on the first call (on the helper's thread only), or
    // null when it could not be made.
    QObject* wrapper();

private:
    QQmlEngine* mEngine;
    // Owned by the engine: it must not outlive the engine that runs its
    // script, and it goes with it at shutdown (then this reads null).
    QPointer<QObject> mWrapper;
    // Made once: a module that lacks the type is not asked again.
    bool mWrapperTried = false;
};
