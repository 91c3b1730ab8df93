// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/FontDatabaseLoader.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

FontDatabaseLoader::FontDatabaseLoader(std::function<void()> first)
    : m_reader([first = std::move(first)] {
          if (first)
              first();
          // Asking for the families is the cheapest public question that makes Qt fill the
          // database.
          QFontDatabase::families();
          // Qt's text fields lay out their text in the application's font before they take
          // the design's. The desktop names that font by an alias, which fontconfig resolves
          // into a list of fallback families; Qt keeps that list for every thread.
          QFontMetrics(QGuiApplication::font()).height();
      })
{}

FontDatabaseLoader::~FontDatabaseLoader()
{
    m_reader.join();
}
