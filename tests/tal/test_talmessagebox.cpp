/*
 * Checks that "don't show again" answers reach the settings file, suppress the message later and
 * can be cleared. A handler stands in for the real box and counts how often it is asked. The first
 * test saves an answer and reads the file through a second config object; the other writes the
 * file by hand and asks for the answer.
 */
#include <QFile>

#include "talconfig.h"
#include "talconfiggroup.h"
#include "talmessagebox.h"
#include "talsharedconfig.h"
#include "testmain.h"

// Don't-show-again answers outlive the process: they are kept in the
// application's own settings file.
class TalMessageBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dontShowAgainIsStored()
    {
        const QString path = TalSharedConfig::openConfig()->filePath();
        int asked = 0;
        TalMessageBox::setHandler([&](const TalMessageBox::Request &) {
            ++asked;
            return TalMessageBox::Ok;
        });
        QVERIFY(TalMessageBox::shouldBeShown(QStringLiteral("AgendaLockingFailed")));
        TalMessageBox::saveDontShowAgain(QStringLiteral("AgendaLockingFailed"));
        // An empty name must store nothing; the key list below holds a single entry.
        TalMessageBox::saveDontShowAgain(QString());
        QVERIFY(!TalMessageBox::shouldBeShown(QStringLiteral("AgendaLockingFailed")));
        QVERIFY(TalMessageBox::shouldBeShown(QStringLiteral("NoDropTodoOntoItself")));
        TalMessageBox::information(nullptr, QStringLiteral("text"), QString(), QStringLiteral("AgendaLockingFailed"));
        QCOMPARE(asked, 0);

        // A separate object parses the file itself, so the check cannot be met by values held in
        // memory.
        TalConfig onDisk(path, TalConfig::SimpleConfig);
        const TalConfigGroup group = onDisk.group(QStringLiteral("Notification Messages"));
        QCOMPARE(group.keyList(), QStringList{QStringLiteral("AgendaLockingFailed")});
        QCOMPARE(group.readEntry(QStringLiteral("AgendaLockingFailed")), QStringLiteral("false"));

        TalMessageBox::enableAllMessages();
        QVERIFY(TalMessageBox::shouldBeShown(QStringLiteral("AgendaLockingFailed")));
        TalMessageBox::information(nullptr, QStringLiteral("text"), QString(), QStringLiteral("AgendaLockingFailed"));
        QCOMPARE(asked, 1);
        // This object still holds what it read earlier and has to parse the file again to see the
        // group gone.
        onDisk.reparseConfiguration();
        QVERIFY(!onDisk.hasGroup(QStringLiteral("Notification Messages")));
    }

    // A name stored by an earlier run is honoured.
    void storedAnswerIsRead()
    {
        const QString path = TalSharedConfig::openConfig()->filePath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Notification Messages]\nAttendeeDroppedAdded=false\n");
        // Closing flushes the text to disk, where shouldBeShown() must find it although the shared
        // config was opened before the write.
        f.close();
        QVERIFY(!TalMessageBox::shouldBeShown(QStringLiteral("AttendeeDroppedAdded")));
        TalMessageBox::enableAllMessages();
    }
};

ORVANE_TEST_MAIN(TalMessageBoxTest, "Europe/Berlin", "en_US")

#include "test_talmessagebox.moc"
