#include "BuildConfig.h"
#include "engine/ColorFilterController.h"
#include "engine/NullFrontTabInput.h"
#include "engine/SystemColorFilter.h"
#include "model/AppSettings.h"
#include "platform/linux/DisplayFilterBackends.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/SystemLog.h"
#include "platform/linux/UnixSignalQuit.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcApp, "Application")
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hushtone"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::version));
    installSystemLog();
    UnixSignalQuit signalQuit;

    AppSettings settings;
    qCInfo(lcApp, "Hushtone %s starting; settings in %s", BuildConfig::version,
           qPrintable(settings.defaults().path()));
    NullFrontTabInput browsers;
    LinuxWorkspace workspace;
    SystemColorFilter filter(
        [&settings] { return resolveDisplayFilterBackend(settings.defaults()); });
    ColorFilterController controller(settings, browsers, workspace, filter);

    const int status = QCoreApplication::exec();
    controller.quitStep();
    qCInfo(lcApp, "Hushtone stopped");
    return status;
}
