#include "StartupCommon.h"

#include "KxProductTable.h"
#include "LogHandler.h"
#include "ProductDb.h"
#include "ProductDbNetwork.h"
#include "ProductDbProduct.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtQuick/QQuickWindow>

namespace Startup {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tamselo.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamselo Connect"));
}

void installLogging()
{
    LogHandler::instance();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*=true"));
}

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void connectSupportLog(ProductDb* productDb)
{
    QPointer<ProductDb> store(productDb);
    LogHandler::instance().setSupportLogProductSource(
        [store] {
            QList<SupportLogProduct> rows;
            const QVariantList products =
                store ? store->getProductMask(QStringLiteral("%")) : QVariantList();
            for (const QVariant& row : products) {
                const auto p = row.value<ProductDbProduct>();
                rows.append({QString::fromUtf8(kxProductGetName(p.productId)), p.productName,
                             p.productId, p.serial});
            }
            return rows;
        },
        [store] {
            QList<SupportLogNetwork> rows;
            const QVariantList networks = store ? store->getNetworks() : QVariantList();
            for (const QVariant& row : networks) {
                const auto n = row.value<ProductDbNetwork>();
                rows.append({n.networkId, n.networkName});
            }
            return rows;
        });
}

} // namespace Startup
