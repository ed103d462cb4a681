#pragma once

// What the benchmarks that open device pages over the test tree set up
// before their first page: quiet logging, the application's names, the
// product catalogue and the types the device page frame uses, as the
// program registers them.

#include "app/shell/DesktopColorScheme.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "firmware/DupUpdaterError.h"
#include "firmware/XupUpdaterError.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QLoggingCategory>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

namespace DevicePageBench {

inline void prepare(const QString& applicationName)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    quickpage::prepareApplication(applicationName);
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    qmlRegisterType<XupUpdaterError>("com.tamselo.tamselo_connect", 1, 0, "XupUpdaterError");
    qmlRegisterType<DupUpdaterError>("com.tamselo.kxdirect_lib", 1, 0, "DupUpdaterError");
}

// An engine whose pages read the test tree as "TestTree", in the light theme.
struct Scene
{
    Scene()
    {
        quickpage::prepareEngine(engine, colorScheme);
        engine.rootContext()->setContextProperty(QStringLiteral("TestTree"), &tree);
        engine.rootContext()->setContextProperty(QStringLiteral("ProductsHelper"), &productsHelper);
    }

    DesktopColorScheme colorScheme{false};
    KxQmlTestTree tree;
    ProductsHelper productsHelper;
    QQmlEngine engine;
};

} // namespace DevicePageBench
