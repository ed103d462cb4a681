#pragma once

// What the benchmarks that open device pages over the test tree set up
// before their first page: quiet logging, the application's names, the
// product catalogue and the types the device page frame uses, as the
// program registers them.

#include "app/shell/DesktopColorScheme.h"
#include "devices/products/ProductsHelper.h"
#include "tests/qml/DevicePageTypes.h"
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
    quickpage::registerDevicePageTypes();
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
