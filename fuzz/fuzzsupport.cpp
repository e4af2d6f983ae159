/*
 * Gives the fuzz targets a fixed time zone, locale and application object, set up once per
 * process, and ends the process with abort() when a property fails.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace FuzzSupport {

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    setenv("LC_ALL", "en_US.UTF-8", 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qInstallMessageHandler(quiet);
    // QCoreApplication keeps references to argc and argv, so they are static like the application
    // itself.
    static int argc = 1;
    static char name[] = "orvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, qPrintable(detail.left(4000)));
    std::abort();
}

} // namespace FuzzSupport
