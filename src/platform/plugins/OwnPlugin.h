#pragma once

#include <QtCore/QString>

class QObject;

// The program's own plugins, each a part whose libraries are loaded when it
// is first used rather than at every start.
namespace OwnPlugin {

// The instance of the plugin `name` (a path such as "labelscan/kx_labelcamera"),
// searched for in the library paths (beside the program in its build, and
// where QT_PLUGIN_PATH points), then in the installed program's private
// folder (lib/<multiarch>/tamseloconnect beside its bin/). The
// library stays loaded and the instance with it. Null, with `error` set, when
// neither holds a plugin of that name.
QObject* load(const char* name, QString* error = nullptr);

} // namespace OwnPlugin
