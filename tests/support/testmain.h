#pragma once

#include <QApplication>
#include <QTest>

namespace OrvaneTest {

// Pins the process to a time zone and locale and points every standard
// location at a private temporary folder, so test executables running in
// parallel never share settings files or stores. Call before QApplication.
void prepareEnvironment(const char *timeZone, const char *locale);

// Processes queued events (zero-delay timers, queued calls, deferred
// deletes) until nothing is left or maxMs passes.
void spinEventLoop(int maxMs = 50);

} // namespace OrvaneTest

// Like QTEST_MAIN, with a pinned zone ("Europe/Berlin", "UTC") and locale.
#define ORVANE_TEST_MAIN(TestClass, timeZone, locale)                                                                  \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        OrvaneTest::prepareEnvironment(timeZone, locale);                                                              \
        QApplication app(argc, argv);                                                                                  \
        app.setApplicationName(QStringLiteral(#TestClass));                                                            \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
