#include "testmain.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

namespace OrvaneTest {

void prepareEnvironment(const char *timeZone, const char *locale)
{
    qputenv("TZ", timeZone);
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", QByteArray(locale) + ".UTF-8");
    qputenv("LC_ALL", QByteArray(locale) + ".UTF-8");
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));

    // One folder per process, removed at exit.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvane-test-XXXXXX"));
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);
}

void spinEventLoop(int maxMs)
{
    // Zero-delay timers armed in one round fire in the next, so rounds run
    // until two in a row found nothing to do (or maxMs passed); a timer that
    // is not due yet is not work to wait for: tests drive those through the
    // clock and modal seams or call the timer's slot.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QDeadlineTimer deadline(maxMs);
    int idleRounds = 0;
    while (idleRounds < 2 && !deadline.hasExpired()) {
        const bool worked = dispatcher ? dispatcher->processEvents(QEventLoop::AllEvents) : false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        idleRounds = worked ? 0 : idleRounds + 1;
    }
}

} // namespace OrvaneTest
