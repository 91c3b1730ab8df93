// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browsers/BrowserURLReader.h"
#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "model/AppSettings.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/FakeWorkspace.h"
#include "ui/ViewContext.h"

#include <memory>
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

// The model objects of one program run over a settings file of its own, with the
// desktop, the browsers' side and the colour filter faked. The filter is the fake one unless
// the test chooses what the session offers.
struct MainFixture {
    explicit MainFixture(std::function<DisplayFilterChoice()> choose = {})
        : settings(std::make_unique<DefaultsStore>(dir.filePath(QStringLiteral("settings.ini")))),
          fakeReader(new FakeFrontTabBackend), reader(std::unique_ptr<FrontTabBackend>(fakeReader)),
          watcher(settings, reader, workspace),
          filterState(std::make_shared<FakeDisplayFilterState>()),
          filter(choose ? std::move(choose) : SystemColorFilter::Resolver([state = filterState] {
              return std::make_unique<FakeDisplayFilter>(state);
          })),
          controller(settings, watcher, workspace, filter),
          context{settings, watcher, controller, workspace,
                  [this](const QString &identifier) { openedWindows.append(identifier); }}
    {
        settings.setHasCompletedOnboarding(true);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    AppSettings settings;
    FakeWorkspace workspace;
    FakeFrontTabBackend *fakeReader;
    BrowserURLReader reader;
    BrowserWatcher watcher;
    std::shared_ptr<FakeDisplayFilterState> filterState;
    SystemColorFilter filter;
    ColorFilterController controller;
    QStringList openedWindows;
    ViewContext context;
};
