// Built against the installed -dev packages: the updater's one instance and
// an error text, and, given a serial port, a system configuration on it.
#include "kxbus_system/KxbusSystemConfig.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "kxbusupdater/VffUpdaterError.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("updater %s\n", KxbusUpdater::instance().metaObject()->className());
    std::printf("error 1 %s\n", qPrintable(VffUpdaterError::getDescription(1)));
    if (argc > 1) {
        KxQItem* root =
            KxQItems::getRoot()->itemGetOrCreate(QStringLiteral("packagehost"), false, false);
        const auto config =
            std::make_unique<KxbusSystemConfig>(QString::fromLocal8Bit(argv[1]), root);
        std::printf("system configuration made\n");
    }
    return 0;
}
