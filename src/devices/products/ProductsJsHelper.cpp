/*
 * Turns requests from C++ into calls on one QML object, created on first use and kept for later
 * calls. callQmlFunction first moves to the helper's thread if it is elsewhere, then gets the
 * object through wrapper() and invokes the named function on it. getProductDetails invokes its one
 * function the same way without the thread change, and the firmware folder list is put together
 * from its answers, id by id. Without a wrapper the results are invalid or empty.
 */
#include "devices/products/ProductsJsHelper.h"

#include "platform/logcore/TaggedCategory.h"
#include "platform/threads/OwnerThreadCalls.h"

#include <QtCore/QThread>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

TC_DECLARE_TAGGED_CATEGORY(lcProductsJs, "[PRODJS]")
Q_LOGGING_CATEGORY(lcProductsJs, "kx.devices.productsjs")

ProductsJsHelper::ProductsJsHelper(QQmlEngine* engine, QObject* parent)
    : QObject(parent), mEngine(engine)
{
}

QObject* ProductsJsHelper::wrapper()
{
    if (mWrapperTried || thread() != QThread::currentThread())
        return mWrapper;
    // Set before the attempt, so a failed creation is neither repeated nor logged again at the
    // next call.
    mWrapperTried = true;
    // The type is looked up by name in the module, wherever its file lives.
    QQmlComponent component(mEngine);
    component.setData("import qml\nQmlProductsWrapper {}\n", QUrl());
    mWrapper = component.create();
    if (mWrapper)
        mWrapper->setParent(mEngine);
    else
        tcWarning(lcProductsJs).noquote()
            << "QmlProductsWrapper not created:" << component.errorString().trimmed();
    return mWrapper;
}

QVariant ProductsJsHelper::callQmlFunction(const char* func, QVariant arg)
{
    QVariant result;
    if (thread() != QThread::currentThread()) {
        // The wrapper is made and called where the engine runs.
        const std::optional<QVariant> answer =
            ownerthread::call(*this, [this, func, arg] { return callQmlFunction(func, arg); });
        // No answer in time becomes an invalid QVariant, which a caller cannot tell from a missing
        // wrapper except by the log.
        if (!answer)
            tcWarning(lcProductsJs) << "no answer in time to" << func << "from another thread";
        return answer.value_or(QVariant());
    }
    QObject* const target = wrapper();
    if (!target)
        return {};
    // An untyped QML function is matched by its argument count and takes and returns QVariant, so
    // the two cases need separate calls.
    if (arg.isValid())
        QMetaObject::invokeMethod(target, func, Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(target, func, Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, result));
    return result;
}

QVariant ProductsJsHelper::getProductDetails(quint16 productId)
{
    QObject* const target = wrapper();
    if (!target)
        return {};
    QVariant result;
    QMetaObject::invokeMethod(target, "getProductDetails", Qt::DirectConnection,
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
        // The key is decimal: id 0x0010 with a folder is stored under "16". An id without one gets
        // no entry, and a repeated id ends up as one.
        if (!folder.isEmpty())
            folders.insert(QString::number(id), folder);
    }
    return folders;
}
