#pragma once

// The application object of the QML test runners. The chart library draws
// through the widgets' graphics scene, and a chart view made under a plain
// QGuiApplication crashes; pages with charts therefore run under a
// QApplication, chosen with TC_QAPPLICATION=1, while every other page keeps
// the QGuiApplication the program's phone builds would give it.

#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include <memory>

namespace quickpage {

inline bool wantsWidgetsApplication()
{
    return qEnvironmentVariableIntValue("TC_QAPPLICATION") == 1;
}

inline std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv)
{
    if (wantsWidgetsApplication())
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace quickpage
