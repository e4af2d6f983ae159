// Threads kept by the process help with large jobs: every job started runs
// once, what it wrote is there when the caller's wait returns, and a
// helper that asks for helpers itself gets the idle ones or none, never a
// wait for a busy one. The system's time zone, kept for a second at a
// time, follows a change of the system's zone.

#include "helperthreads_p.h"
#include "parallelpieces_p.h"
#include "systemzone.h"
#include "testmain.h"

#include <QTimeZone>

#include <atomic>
#include <ctime>
#include <vector>

using namespace Chronex;

class TestChronexHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyJobStartedRunsOnce_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("as many as there may be") << int(HelperThreads::MaxThreads);
        QTest::newRow("more than there may be") << int(HelperThreads::MaxThreads) * 3;
    }

    void everyJobStartedRunsOnce()
    {
        QFETCH(int, wanted);
        // Plain values, read after wait(): a wait that returned early is a
        // data race under the thread sanitizer, and a wrong count here.
        std::vector<int> runs(size_t(wanted) + 1, 0);
        qsizetype started = 0;
        for (int round = 0; round < 3; ++round) {
            HelperThreads helpers(wanted, [&](qsizetype k) { ++runs[size_t(k)]; });
            started = helpers.started();
            QVERIFY(started <= std::min<qsizetype>(wanted, HelperThreads::MaxThreads));
            helpers.wait();
            for (qsizetype k = 1; k <= wanted; ++k)
                QCOMPARE(runs[size_t(k)], k <= started ? round + 1 : 0);
            QCOMPARE(runs[0], 0);
        }
    }

    void helpersAskingForHelpersGetTheIdleOnes()
    {
        std::atomic<int> inner{0};
        std::atomic<int> innerStarted{0};
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        const auto enter = [&] {
            const int now = ++running;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
        };
        {
            HelperThreads outer(HelperThreads::MaxThreads, [&](qsizetype) {
                enter();
                HelperThreads nested(HelperThreads::MaxThreads, [&](qsizetype) {
                    enter();
                    ++inner;
                    --running;
                });
                innerStarted += int(nested.started());
                nested.wait();
                --running;
            });
        }
        QCOMPARE(inner.load(), innerStarted.load());
        QVERIFY(most.load() <= HelperThreads::MaxThreads);
    }

    // Shared-out pieces cover the range once each, also where the pieces'
    // work shares out its own.
    void piecesCoverTheRangeOnce()
    {
        constexpr qsizetype count = 100000;
        std::vector<int> seen(size_t(count), 0);
        std::atomic<int> innerShort{0};
        forPieces(count, 1000, [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                ++seen[size_t(i)];
            std::atomic<qsizetype> inner{0};
            forPieces(4000, 1000, [&](qsizetype a, qsizetype b) { inner += b - a; });
            if (inner.load() != 4000)
                ++innerShort;
        });
        QCOMPARE(innerShort.load(), 0);
        for (qsizetype i = 0; i < count; ++i)
            QCOMPARE(seen[size_t(i)], 1);
    }

    void systemZoneFollowsTheSystem()
    {
        QCOMPARE(systemZone(), QTimeZone::systemTimeZone());
        for (const QByteArray zone : {QByteArray("America/New_York"), QByteArray("Europe/Berlin")}) {
            qputenv("TZ", zone);
            tzset();
            QTRY_COMPARE_WITH_TIMEOUT(systemZone().id(), zone, 5000);
        }
    }
};

ORVANE_TEST_MAIN(TestChronexHelpers, "Europe/Berlin", "en_US")
#include "test_chronexhelpers.moc"
