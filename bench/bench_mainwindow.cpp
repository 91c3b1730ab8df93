// SPDX-License-Identifier: GPL-3.0-or-later
// Main window harness: how long the content takes to build and to paint for the first time,
// with no listed apps and sites and with 200 of each. The apps grid builds only the tiles in
// view, so the figures should hardly depend on the length of the lists.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. Prints the median and
// the worst of several openings per list length.

#include "support/MainFixture.h"
#include "ui/main/AppsSection.h"
#include "ui/main/ContentView.h"
#include "ui/main/LazyGridScrollArea.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <vector>

namespace {

constexpr int openings = 15;

// Notes when the view has been painted once.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct Opening {
    double constructMs = 0;
    double firstPaintMs = 0;
    qsizetype tilesBuilt = 0;
};

Opening openOnce(int listed)
{
    MainFixture f;
    QStringList apps;
    QStringList sites;
    for (int i = 0; i < listed; ++i) {
        const QString id = QStringLiteral("org.example.App%1").arg(i);
        if (i % 2 == 0)
            f.workspace.install(id, QStringLiteral("App %1").arg(i));
        apps.append(id);
        sites.append(QStringLiteral("site%1.example.com").arg(i));
    }
    f.settings.setAppBundleIds(apps);
    f.settings.setWebsiteHosts(sites);
    QCoreApplication::processEvents();

    Opening result;
    QElapsedTimer clock;
    clock.start();
    ContentView view(f.context);
    view.resize(920, 920);
    result.constructMs = double(clock.nsecsElapsed()) / 1e6;

    PaintWatch watch;
    view.installEventFilter(&watch);
    clock.restart();
    view.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.firstPaintMs = double(clock.nsecsElapsed()) / 1e6;
    result.tilesBuilt = view.apps()->gridArea()->grid()->builtItems().size();
    view.removeEventFilter(&watch);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void report(int listed)
{
    // The first opening also pays for loading fonts and icons; it is reported apart.
    const Opening cold = openOnce(listed);
    std::vector<double> construct;
    std::vector<double> paint;
    std::vector<double> total;
    qsizetype tiles = 0;
    for (int i = 0; i < openings; ++i) {
        const Opening opening = openOnce(listed);
        construct.push_back(opening.constructMs);
        paint.push_back(opening.firstPaintMs);
        total.push_back(opening.constructMs + opening.firstPaintMs);
        tiles = opening.tilesBuilt;
    }
    std::printf(
        "%3d apps + %3d sites: construct %6.1f ms, first paint %6.1f ms, "
        "total median %6.1f ms, worst %6.1f ms (first opening %6.1f ms); tiles built %lld\n",
        listed, listed, median(construct), median(paint), median(total),
        *std::max_element(total.begin(), total.end()), cold.constructMs + cold.firstPaintMs,
        static_cast<long long>(tiles));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int listed : {0, 200})
        report(listed);
    return 0;
}
