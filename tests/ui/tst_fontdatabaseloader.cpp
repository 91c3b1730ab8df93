// SPDX-License-Identifier: GPL-3.0-or-later
// The installed fonts are read on a thread of their own while the GUI thread already lays out
// text: the text gets the design's faces, and the reader is gone once its owner is. As in the
// program, fontconfig is set up on a thread of its own and the reader waits for it.
#include "platform/linux/session/FontconfigWarmUp.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FontDatabaseLoader.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>
#include <QTextLayout>
#include <thread>

namespace {

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

class TestFontDatabaseLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Nothing in this process has asked for a font before, so the GUI thread's first layout
    // meets the reader still at work.
    void textLaidOutWhileTheFontsAreReadGetsTheDesignFaces()
    {
        const int threadsBefore = threadCount();
        std::thread::id waitedOn;
        {
            const FontconfigWarmUp fontconfig;
            const FontDatabaseLoader loader([&fontconfig, &waitedOn] {
                waitedOn = std::this_thread::get_id();
                fontconfig.wait();
            });
            const QFont label = DesignFonts::proportional(13, QFont::Medium);
            QTextLayout layout(QStringLiteral("Gray while it is in front"), label);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            QVERIFY(line.naturalTextWidth() > 0);

            const QFontInfo proportional(label);
            QCOMPARE(proportional.family(), QString::fromLatin1(DesignFonts::proportionalFamily));
            QCOMPARE(proportional.styleName(), QStringLiteral("Medium"));
            const QFontInfo monospaced(DesignFonts::monospaced(10, QFont::Normal));
            QCOMPARE(monospaced.family(), QString::fromLatin1(DesignFonts::monospacedFamily));
        }
        // Waiting on the GUI thread would hold up the first window.
        QVERIFY(waitedOn != std::this_thread::get_id());
        // A joined thread may be listed for a moment after it ended.
        QTRY_COMPARE(threadCount(), threadsBefore);
        QVERIFY(QFontDatabase::families().contains(
            QString::fromLatin1(DesignFonts::proportionalFamily)));
    }
};

QTEST_MAIN(TestFontDatabaseLoader)
#include "tst_fontdatabaseloader.moc"
