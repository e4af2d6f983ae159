#include "testmain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>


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
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);
}

void spinEventLoop(int maxMs)
{
    // Zero-delay timers armed in one round fire in the next, so run a few
    // rounds rather than a single processEvents().
    QDeadlineTimer deadline(maxMs);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

} // namespace OrvaneTest
