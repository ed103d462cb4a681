/*
 * Loads the converter's plugin on the first start(), connects the controller's signals to its own
 * and forwards start() and stop() by slot name. Later starts reuse the same controller, so the
 * signals are connected only once.
 */
#include "tools/LogConverterHandle.h"

#include "platform/plugins/OwnPlugin.h"
#include "tools/LogConverterMaker.h"

#include <QtCore/QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcConverterHandle, "kx.tools.handle")

const char* const kConverterPlugin = "logconverter/kx_logconverter";

} // namespace

LogConverterHandle::LogConverterHandle(QObject* parent) : QObject(parent) {}

void LogConverterHandle::start(QString filepath, QString outputFilePath)
{
    if (!mController) {
        QString error;
        const auto* maker =
            qobject_cast<LogConverterMaker*>(OwnPlugin::load(kConverterPlugin, &error));
        // Null after a failed load and for a plugin without this interface. mController then stays
        // null, so the next start() tries again.
        if (!maker) {
            qCWarning(lcConverterHandle) << "No log converter plugin:" << error;
            emit signalError(tr("The log converter is missing from this installation."));
            return;
        }
        mController = maker->makeController(this);
        // Direct: an error found at once still arrives during start(), as
        // the page expects.
        connect(mController, SIGNAL(signalSuccess()), this, SIGNAL(signalSuccess()));
        connect(mController, SIGNAL(signalCancelled()), this, SIGNAL(signalCancelled()));
        connect(mController, SIGNAL(signalError(QString)), this, SIGNAL(signalError(QString)));
        connect(mController, SIGNAL(signalProgress(int)), this, SIGNAL(signalProgress(int)));
    }
    // The controller is known only as a QObject: the slot name and both argument types must match
    // its declaration, which is checked at run time.
    QMetaObject::invokeMethod(mController, "start", Q_ARG(QString, filepath),
                              Q_ARG(QString, outputFilePath));
}

void LogConverterHandle::stop()
{
    // Before a successful load there is nothing to stop.
    if (mController)
        QMetaObject::invokeMethod(mController, "stop");
}
