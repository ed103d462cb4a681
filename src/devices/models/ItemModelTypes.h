#pragma once

// The item-tree list models that pages make themselves (tables, sorted
// tables, child lists and their sort delegates), registered once for QML
// under "com.tamselo.kxlib" by the window run and by the QML tests alike.
namespace ItemModelTypes {

void registerQmlTypes();

} // namespace ItemModelTypes
