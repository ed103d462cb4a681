#pragma once

#include <QtCore/QString>

class ProductDb;

// What both run modes share: the names, the definition tables and the
// version text the pages show.
namespace Startup {

inline constexpr char kAppVersion[] = "v6.51";
inline constexpr char kProductsJson[] = ":/ext/shared-definitions/json/products.json";
inline constexpr char kKxregsJson[] = ":/ext/shared-definitions/json/kxregs.json";
inline constexpr char kItemListJson[] = ":/ext/shared-definitions/json/item_list.json";

// Organisation and application names: the settings folder follows them, so
// they are set before anything reads or writes settings.
void setApplicationNames();

// Creates the log handler (installing the message handler) and sets the
// logging filter rule.
void installLogging();

// What the web-view module's engine needs before any application object
// exists: a shared OpenGL context and the OpenGL scene graph. Its library is
// linked into both runs, and it checks this when the application object is
// made, so the service run needs it too.
void prepareWebEngine();

// Hands the product store to the log handler, for the support log. The store
// is watched, so an export after it was deleted lists no products.
void connectSupportLog(ProductDb* productDb);

} // namespace Startup
