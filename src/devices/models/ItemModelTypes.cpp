/*
 * Makes four item models and delegates creatable from QML, all as version 1.0 of the module named
 * by TcQmlModule::kKxLib.
 */
#include "devices/models/ItemModelTypes.h"

#include "devices/models/KxQItemChildModel.h"
#include "devices/models/KxQItemSortDelegate.h"
#include "platform/kxqitems/KxQItemSortTableModel.h"
#include "platform/kxqitems/KxQItemTableModel.h"
#include "platform/version/TcQmlModules.h"

#include <QtQml/QQmlEngine>

void ItemModelTypes::registerQmlTypes()
{
    const char* const module = TcQmlModule::kKxLib;
    // qmlRegisterType needs each class to be a QObject that can be constructed without arguments.
    qmlRegisterType<KxQItemTableModel>(module, 1, 0, "KxQItemTableModel");
    qmlRegisterType<KxQItemSortTableModel>(module, 1, 0, "KxQItemSortTableModel");
    qmlRegisterType<KxQItemChildModel>(module, 1, 0, "KxQItemChildModel");
    qmlRegisterType<KxQItemSortDelegate>(module, 1, 0, "KxQItemSortDelegate");
}
