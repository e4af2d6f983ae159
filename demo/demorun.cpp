/*
 * Runs the demo from arguments to exit code: it parses the options, opens the store, fills it with
 * sample data if empty, lets the resulting events drain and then builds the window. From there it
 * either saves a picture and returns or enters the normal event loop. The order matters, since the
 * platform plugin is fixed once QApplication exists and the default store path depends on the
 * application name.
 */
#include "demorun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QThread>

#include <cstdio>

#include "demooptions.h"
#include "folderstore.h"
#include "mainwindow.h"
#include "sampledata.h"
#include "talclock.h"
#include "viewtabs.h"

namespace OrvaneDemo {

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "orvane-demo: %s\n", qPrintable(text));
}

// Lets queued work (store reports, deferred layouts) run, for at most maxMs.
void settle(const Aurex::FolderStore *store, int maxMs)
{
    // With a store, this returns soon after its notifications run dry, or silently once the time
    // is up. Without one there is nothing to wait for, so the full maxMs passes.
    QDeadlineTimer deadline(maxMs);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() does not handle deleteLater() requests posted at this level, so they are
        // delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (store && !store->hasPendingNotifications()) {
            // Layouts deferred by the reports (zero-delay timers that queue
            // more of their own) get a few turns before the picture.
            for (int turn = 0; turn < 20; ++turn) {
                // These turns do not look at the deadline, so a call can outlast maxMs by some 20
                // ms or more.
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QThread::msleep(1);
            }
            return;
        }
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

// Looks at the raw arguments because the answer is needed before QApplication exists, and so
// before the real parse. Both spellings count: "--screenshot FILE.png" and
// "--screenshot=FILE.png".
bool wantsScreenshot(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--screenshot" || argument.startsWith("--screenshot=")) {
            return true;
        }
    }
    return false;
}

} // namespace

bool saveScreenshot(QWidget *widget, const QString &path, QString *errorString)
{
    const QPixmap picture = widget->grab();
    if (picture.isNull()) {
        *errorString = QStringLiteral("the window could not be rendered");
        return false;
    }
    // The format is given explicitly, so the picture is PNG however the file name is spelled.
    QImageWriter writer(path, "png");
    if (!writer.write(picture.toImage())) {
        *errorString = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

int runDemo(int argc, char **argv)
{
    // A screenshot needs no display: choose the offscreen platform before
    // the application object picks one, unless the caller chose.
    if (wantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane-demo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane Demo"));

    DemoOptions options;
    QString error;
    QString help;
    if (!parseDemoOptions(QCoreApplication::arguments(), viewTabNames(), TalClock::today(), &options, &error, &help)) {
        printError(error);
        std::fprintf(stderr, "\n%s", qPrintable(help));
        return 2;
    }
    // Answered before the store is opened, so asking for help creates no folder or sample files.
    if (options.helpRequested) {
        std::fprintf(stdout, "%s", qPrintable(help));
        return 0;
    }

    const QString storePath = QDir(options.storePath.isEmpty() ? defaultStorePath() : options.storePath).absolutePath();
    Aurex::FolderStore *store = Aurex::FolderStore::open(storePath, &app, &error);
    if (!store) {
        printError(QStringLiteral("cannot open the store %1: %2").arg(storePath, error));
        return 1;
    }
    if (!writeSampleDataIfEmpty(store, options.date, &error)) {
        printError(QStringLiteral("cannot write the sample calendars into %1: %2").arg(storePath, error));
        return 1;
    }
    // Gives the reports of freshly written sample data up to two seconds to arrive before the
    // window is built; after that the start goes on regardless.
    settle(store, 2000);

    MainWindow window(store, options.date);
    if (!options.viewName.isEmpty()) {
        window.showView(options.viewName);
    }

    if (!options.screenshotPath.isEmpty()) {
        window.resize(1280, 760);
        window.show();
        // The shown window gets 200 ms of event processing to finish its layout before it is
        // grabbed.
        settle(nullptr, 200);
        if (!saveScreenshot(&window, options.screenshotPath, &error)) {
            printError(error);
            return 1;
        }
        std::fprintf(stdout, "Wrote %s\n", qPrintable(QFileInfo(options.screenshotPath).absoluteFilePath()));
        return 0;
    }

    window.resize(1280, 760);
    window.show();
    return app.exec();
}

} // namespace OrvaneDemo
