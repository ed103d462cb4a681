#pragma once

#include "tests/qml/SourceFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtQuickTest/quicktest.h>

// Runs the Qt Quick tests of a folder of the source tree, named by its path
// from the root (see tcSourceFile()), with the setup object's hooks. In
// place of QUICK_TEST_MAIN_WITH_SETUP, whose folder is a compiled-in
// absolute path that differs from clone to clone.
inline int tcQuickTestMain(int argc, char** argv, const char* name, const char* folder,
                           QObject* setup)
{
    const QByteArray dir = tcSourceFile(folder).toLocal8Bit();
    return quick_test_main_with_setup(argc, argv, name, dir.constData(), setup);
}
