/*
 * Checks the replaceable parts that let tests run without real time or user input: the clock,
 * modal dialogs and menus, and message boxes. Each is set through static calls and so stays in
 * force across test functions until cleanup() resets it.
 */
#include <QDialog>
#include <QMenu>
#include <QTest>

#include "talclock.h"
#include "talmessagebox.h"
#include "talmodal.h"
#include "testmain.h"

class TestTalSeams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function, including one that failed halfway.
    void cleanup()
    {
        TalModal::resetHandlers();
        TalMessageBox::setHandler({});
        TalMessageBox::enableAllMessages();
        TalClock::reset();
    }

    void clockCanBeFrozen()
    {
        // In Berlin this is one minute before the clocks go forward.
        const QDateTime fixed(QDate(2024, 3, 31), QTime(1, 59));
        TalClock::setFixed(fixed);
        QCOMPARE(TalClock::now(), fixed);
        QCOMPARE(TalClock::today(), QDate(2024, 3, 31));
        TalClock::reset();
        // The slack of five seconds covers the time between the two clock readings.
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
        // Index 1 is the second entry; value() gives null rather than failing if the menu is
        // shorter.
        TalModal::setMenuHandler([](QMenu *m, const QPoint &) { return m->actions().value(1); });
        QCOMPARE(TalModal::execMenu(&menu, QPoint()), second);
        // The handler would dereference the null menu, so execMenu() has to answer before calling
        // it.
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
        // The question carries no key, so the answer stored under "Key" does not silence it and
        // the count rises to 2.
        QCOMPARE(TalMessageBox::questionTwoActions(nullptr, QStringLiteral("q"), QString(), QStringLiteral("a"),
                                                   QStringLiteral("b")),
                 TalMessageBox::SecondaryAction);
        QCOMPARE(asked, 2);
    }
};

ORVANE_TEST_MAIN(TestTalSeams, "Europe/Berlin", "en_US")
#include "test_talseams.moc"
