// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>

// Reads the installed fonts into Qt's font database on a thread of its own while the rest of
// the program is set up. Fontconfig loads its whole configuration and cache the first time, and
// Qt then lists every installed face: together the largest single piece of the first window's
// start. Qt guards its font database with a lock of its own, so text laid out before the reading
// is done waits for it rather than reading the fonts a second time.
// Construct it once the QGuiApplication exists; the destructor waits for the reader. What the
// reader is to wait for before it reads (fontconfig being set up elsewhere, say) is `first`,
// run on the reader's thread.
class FontDatabaseLoader {
public:
    explicit FontDatabaseLoader(std::function<void()> first = {});
    ~FontDatabaseLoader();

    FontDatabaseLoader(const FontDatabaseLoader &) = delete;
    FontDatabaseLoader &operator=(const FontDatabaseLoader &) = delete;

private:
    std::thread m_reader;
};
