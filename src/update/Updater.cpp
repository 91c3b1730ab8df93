// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/Updater.h"

// Creates the framework, starts it and mirrors its readiness into a flag that gates the user's
// checks. The signal is connected before start, and the state is read once more afterwards in case
// start emitted nothing.
Updater::Updater(const FrameworkFactory &makeFramework, QObject *parent)
    : QObject(parent), m_controller(makeFramework(m_driverDelegate))
{
    connect(m_controller.get(), &UpdateFramework::canCheckForUpdatesChanged, this,
            &Updater::setCanCheckForUpdates);
    m_controller->start();
    setCanCheckForUpdates(m_controller->canCheckForUpdates());
}

Updater::~Updater() = default;

void Updater::checkForUpdates()
{
    if (m_canCheckForUpdates)
        m_controller->checkForUpdates();
}

void Updater::setCanCheckForUpdates(bool canCheck)
{
    // The constructor can report the same state twice; only a change is announced.
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}
