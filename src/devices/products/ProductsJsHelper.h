#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

class QQmlEngine;

// Lets the back end ask the product script (QML) what it knows of a product:
// its pages, icon and built-in firmware folder. It creates one windowless
// object of the QML type QmlProductsWrapper from the module "qml" and calls
// its functions. The firmware manager's thread reaches it through a blocking
// queued call, so the QML always runs on the thread that owns the engine.
class ProductsJsHelper : public QObject
{
    Q_OBJECT

public:
    explicit ProductsJsHelper(QQmlEngine* engine, QObject* parent = nullptr);

    // Calls the wrapper's function `func` with `arg` (no argument when `arg`
    // is invalid): directly on the wrapper's thread, as a blocking queued call
    // from any other. Invalid without a wrapper.
    Q_INVOKABLE QVariant callQmlFunction(const char* func, QVariant arg = QVariant());
    // The product script's description of the product; meant for the
    // wrapper's thread.
    Q_INVOKABLE QVariant getProductDetails(quint16 productId);
    // Product id (decimal text) to built-in firmware folder, for the ids that
    // have one.
    Q_INVOKABLE QVariantMap getIncludedFirmwareFolderList(QList<quint16> productIdList);

    // The wrapper, or null when it could not be created.
    QObject* wrapper() const { return mWrapper; }

private:
    QQmlEngine* mEngine;
    // Owned by the engine: it must not outlive the engine that runs its
    // script, and it goes with it at shutdown (then this reads null).
    QPointer<QObject> mWrapper;
};
