#include "update/Updater.h"

Updater::Updater(const FrameworkFactory &makeFramework, QObject *parent)
    : QObject(parent), controller(makeFramework(driverDelegate))
{
    connect(controller.get(), &UpdateFramework::canCheckForUpdatesChanged, this,
            &Updater::setCanCheckForUpdates);
    controller->start();
    setCanCheckForUpdates(controller->canCheckForUpdates());
}

Updater::~Updater() = default;

void Updater::checkForUpdates()
{
    if (m_canCheckForUpdates)
        controller->checkForUpdates();
}

void Updater::setCanCheckForUpdates(bool canCheck)
{
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}
