#include <QDialog>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <vector>

#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "talparts_p.h"
#include "testmain.h"

class TestTalSeams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Work shared out in parts covers the whole range once, with no part
    // shorter than asked (but the only one) and no more parts than asked.
    void partsCoverTheRangeOnce_data()
    {
        QTest::addColumn<qsizetype>("total");
        QTest::addColumn<int>("expectedParts");
        QTest::newRow("empty") << qsizetype(0) << 1;
        QTest::newRow("shorter than a part") << qsizetype(999) << 1;
        QTest::newRow("two parts") << qsizetype(2500) << 2;
        QTest::newRow("as many as allowed") << qsizetype(4000) << 4;
        QTest::newRow("more than allowed") << qsizetype(100003) << 4;
    }

    void partsCoverTheRangeOnce()
    {
        QFETCH(qsizetype, total);
        QFETCH(int, expectedParts);
        std::vector<int> covered(size_t(total), 0);
        std::mutex mutex;
        int parts = 0;
        TalParts::inParts(total, 1000, 4, [&](qsizetype from, qsizetype to) {
            const std::lock_guard<std::mutex> guard(mutex);
            ++parts;
            for (qsizetype i = from; i < to; ++i)
                ++covered[size_t(i)];
        });
        QCOMPARE(parts, expectedParts);
        QVERIFY(std::all_of(covered.cbegin(), covered.cend(), [](int n) { return n == 1; }));
    }

    void cleanup()
    {
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
        TalMessageBox::enableAllMessages();
        TalClock::reset();
    }

    void clockCanBeFrozen()
    {
        const QDateTime fixed(QDate(2024, 3, 31), QTime(1, 59));
        TalClock::setFixed(fixed);
        QCOMPARE(TalClock::now(), fixed);
        QCOMPARE(TalClock::today(), QDate(2024, 3, 31));
        TalClock::reset();
        QVERIFY(qAbs(TalClock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }

    void dialogsAndMenusAreAnsweredByHandlers()
    {
        QDialog dialog;
        TalModal::setDialogHandler([](QDialog *) { return int(QDialog::Accepted); });
        QCOMPARE(TalModal::execDialog(&dialog), int(QDialog::Accepted));

        QMenu menu;
        QAction *second = nullptr;
        menu.addAction(QStringLiteral("first"));
        second = menu.addAction(QStringLiteral("second"));
        TalModal::setMenuHandler([](QMenu *m, const QPoint &) { return m->actions().value(1); });
        QCOMPARE(TalModal::execMenu(&menu, QPoint()), second);
        QCOMPARE(TalModal::execMenu(nullptr, QPoint()), static_cast<QAction *>(nullptr));
    }

    void dontShowAgainSkipsTheHandler()
    {
        int asked = 0;
        TalMessageBox::setHandler([&](const TalMessageBox::Request &r) {
            ++asked;
            return r.type == TalMessageBox::QuestionTwoActions ? TalMessageBox::SecondaryAction : TalMessageBox::Ok;
        });
        TalMessageBox::information(nullptr, QStringLiteral("text"), QString(), QStringLiteral("Key"));
        QCOMPARE(asked, 1);
        TalMessageBox::saveDontShowAgain(QStringLiteral("Key"));
        TalMessageBox::information(nullptr, QStringLiteral("text"), QString(), QStringLiteral("Key"));
        QCOMPARE(asked, 1);
        QCOMPARE(TalMessageBox::questionTwoActions(nullptr, QStringLiteral("q"), QString(), QStringLiteral("a"),
                                                   QStringLiteral("b")),
                 TalMessageBox::SecondaryAction);
        QCOMPARE(asked, 2);
    }
};

ORVANE_TEST_MAIN(TestTalSeams, "Europe/Berlin", "en_US")
#include "test_talseams.moc"
