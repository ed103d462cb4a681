#include "ProductsJsHelper.h"

#include <QtCore/QThread>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

ProductsJsHelper::ProductsJsHelper(QQmlEngine* engine, QObject* parent)
    : QObject(parent), mEngine(engine)
{
    // The type is looked up by name in the module, wherever its file lives.
    QQmlComponent component(mEngine);
    component.setData("import qml\nQmlProductsWrapper {}\n", QUrl());
    mWrapper = component.create();
    if (mWrapper)
        mWrapper->setParent(mEngine);
    else
        qWarning().noquote() << "[PRODJS] QmlProductsWrapper not created:"
                             << component.errorString().trimmed();
}

QVariant ProductsJsHelper::callQmlFunction(const char* func, QVariant arg)
{
    if (!mWrapper)
        return {};
    const Qt::ConnectionType type = mWrapper->thread() == QThread::currentThread()
                                        ? Qt::DirectConnection
                                        : Qt::BlockingQueuedConnection;
    QVariant result;
    if (arg.isValid())
        QMetaObject::invokeMethod(mWrapper, func, type, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(mWrapper, func, type, Q_RETURN_ARG(QVariant, result));
    return result;
}

QVariant ProductsJsHelper::getProductDetails(quint16 productId)
{
    if (!mWrapper)
        return {};
    QVariant result;
    QMetaObject::invokeMethod(mWrapper, "getProductDetails", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QVariant::fromValue(productId)));
    return result;
}

QVariantMap ProductsJsHelper::getIncludedFirmwareFolderList(QList<quint16> productIdList)
{
    QVariantMap folders;
    for (const quint16 id : std::as_const(productIdList)) {
        const QString folder = getProductDetails(id)
                                   .toMap()
                                   .value(QStringLiteral("includedFirmwareFolder"))
                                   .toString();
        if (!folder.isEmpty())
            folders.insert(QString::number(id), folder);
    }
    return folders;
}
