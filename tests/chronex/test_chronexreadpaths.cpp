// The reader takes the plainest lines (texts, uids, starts and ends of the
// simple forms) from the text itself and gives the rest to libical. A line
// with one more parameter is never plain, so a calendar read as written and
// read with such a parameter on every one of those lines goes once through
// each path: what the two readings give must be the same.

#include "calendar.h"
#include "event.h"
#include "icalformat.h"
#include "testmain.h"
#include "todo.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

using namespace Chronex;

namespace {

// The names the reader may read itself.
const QRegularExpression readHere(QStringLiteral("^(SUMMARY|DESCRIPTION|LOCATION|CATEGORIES|UID|DTSTART|DTEND)([;:])"),
                                  QRegularExpression::MultilineOption);

// The same calendar with every such line sent to libical.
QString throughLibical(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("\r?\n[ \t]")), QString());
    return text.replace(readHere, QStringLiteral("\\1;X-READ-BY=LIBICAL\\2"));
}

QString timeText(const QDateTime &t)
{
    if (!t.isValid())
        return QStringLiteral("(none)");
    const QString kind = t.timeSpec() == Qt::TimeZone ? QString::fromUtf8(t.timeZone().id())
                                                       : QString::number(int(t.timeSpec()));
    return t.toString(Qt::ISODate) + QLatin1Char(' ') + kind;
}

// What one reading gives, entry by entry, in an order of its own.
QStringList describe(const QString &text)
{
    Calendar calendar;
    ICalFormat format;
    format.fromString(&calendar, text);
    QStringList lines;
    const Incidence::List all = calendar.rawIncidences();
    for (const Incidence::Ptr &incidence : all) {
        QStringList parts{incidence->uid(), timeText(incidence->recurrenceId()), incidence->summary(),
                          incidence->description(), incidence->location(),
                          incidence->categories().join(QLatin1Char('|')), timeText(incidence->dtStart()),
                          QString::number(incidence->allDay())};
        if (const auto event = incidence.dynamicCast<Event>())
            parts << timeText(event->dtEnd()) << QString::number(event->hasEndDate());
        if (const auto todo = incidence.dynamicCast<Todo>())
            parts << timeText(todo->dtDue()) << QString::number(todo->hasDueDate());
        lines << parts.join(QStringLiteral(" / "));
    }
    std::sort(lines.begin(), lines.end());
    lines.prepend(QStringLiteral("%1 entries").arg(all.size()));
    return lines;
}

void compareReadings(const QString &text)
{
    const QStringList plain = describe(text);
    const QStringList libical = describe(throughLibical(text));
    for (qsizetype i = 0; i < std::max(plain.size(), libical.size()); ++i)
        QCOMPARE(plain.value(i), libical.value(i));
}

// A random pick of pieces, often ones a reader might get wrong.
QString pick(QRandomGenerator &random, const QList<QByteArray> &pieces, int most)
{
    QByteArray out;
    const int n = int(random.bounded(most + 1));
    for (int i = 0; i < n; ++i)
        out += pieces.at(int(random.bounded(int(pieces.size()))));
    return QString::fromUtf8(out);
}

QString randomText(QRandomGenerator &random)
{
    static const QList<QByteArray> pieces = {"a",   "Word", " ",   "\t",  "\\",     "\\n",      "\\N",  "\\,",
                                             "\\;", "\\\\", ",",   ";",   ":",      "\"",       "\\t",  "\\x",
                                             "=",   "\\ ",  "\xc3\xa9", "\\\xc3\xa9", "\xe2\x82\xac", "\xc2\xa0"};
    return pick(random, pieces, 6);
}

QString randomTime(QRandomGenerator &random)
{
    static const QList<QByteArray> years = {"2024", "1970", "0000", "9999", "2O24", "20"};
    static const QList<QByteArray> months = {"03", "12", "01", "00", "13", "2"};
    static const QList<QByteArray> days = {"04", "31", "29", "30", "00", "32"};
    static const QList<QByteArray> clocks = {"T090000", "T235959", "T000000", "T240000", "T126060", "T0900", "", "X090000"};
    static const QList<QByteArray> forms = {":", ":", ";VALUE=DATE:", ";TZID=Europe/Berlin:", ";TZID=America/New_York:",
                                            ";TZID=Custom Zone:", ";TZID=Nowhere/Zone:", ";TZID=\"Europe/Berlin\":",
                                            ";VALUE=DATE-TIME:", ";TZID=:"};
    auto one = [&random](const QList<QByteArray> &list) { return list.at(int(random.bounded(int(list.size())))); };
    QByteArray value = one(years) + one(months) + one(days) + one(clocks);
    if (random.bounded(3) == 0)
        value += 'Z';
    return QString::fromUtf8(one(forms) + value);
}

QString randomCalendar(quint32 seed, int entries)
{
    QRandomGenerator random(seed);
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                  "BEGIN:VTIMEZONE\r\nTZID:Custom Zone\r\nBEGIN:STANDARD\r\n"
                                  "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\n"
                                  "END:STANDARD\r\nEND:VTIMEZONE\r\n");
    static const char *const textNames[] = {"SUMMARY", "DESCRIPTION", "LOCATION", "CATEGORIES"};
    for (int i = 0; i < entries; ++i) {
        const bool todo = random.bounded(4) == 0;
        text += todo ? QStringLiteral("BEGIN:VTODO\r\n") : QStringLiteral("BEGIN:VEVENT\r\n");
        QStringList lines;
        // Every entry a uid of its own, so that the readings can be matched.
        lines << QStringLiteral("UID:u%1").arg(i) + (random.bounded(8) == 0 ? randomText(random) : QString());
        lines << QStringLiteral("DTSTAMP:20240101T000000Z");
        for (int k = int(random.bounded(3)); k > 0; --k)
            lines << QStringLiteral("DTSTART") + randomTime(random);
        for (int k = int(random.bounded(3)); k > 0; --k)
            lines << (todo && random.bounded(2) ? QStringLiteral("DUE") : QStringLiteral("DTEND")) + randomTime(random);
        for (int k = int(random.bounded(5)); k > 0; --k)
            lines << QString::fromLatin1(textNames[random.bounded(4)]) + QLatin1Char(':') + randomText(random);
        // In any order, as other programs write them.
        for (qsizetype k = lines.size() - 1; k > 0; --k)
            lines.swapItemsAt(k, qsizetype(random.bounded(int(k + 1))));
        text += lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        text += todo ? QStringLiteral("END:VTODO\r\n") : QStringLiteral("END:VEVENT\r\n");
    }
    return text + QStringLiteral("END:VCALENDAR\r\n");
}

} // namespace

class TestChronexReadPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Broken lines are meant: their warnings would fill the log.
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.chronex.format.warning=false"));
    }

    void filesReadAlikeBothWays_data()
    {
        QTest::addColumn<QString>("path");
        const QDir interop(QFINDTESTDATA(QStringLiteral("interop")));
        for (const QString &name : interop.entryList({QStringLiteral("*.ics")}))
            QTest::newRow(qPrintable(name)) << interop.filePath(name);
        QTest::newRow("everything.ics") << QFINDTESTDATA(QStringLiteral("everything.ics"));
    }
    void filesReadAlikeBothWays()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        compareReadings(QString::fromUtf8(file.readAll()));
    }

    // Random entries of awkward texts and times, some plain, some not, in
    // calendars small enough to be read on one thread and large enough to
    // be read on several.
    void randomEntriesReadAlikeBothWays_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("entries");
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %u, 40 entries", seed) << seed << 40;
        QTest::newRow("seed 7, 3000 entries") << 7u << 3000;
    }
    void randomEntriesReadAlikeBothWays()
    {
        QFETCH(quint32, seed);
        QFETCH(int, entries);
        compareReadings(randomCalendar(seed, entries));
    }
};

ORVANE_TEST_MAIN(TestChronexReadPaths, "Europe/Berlin", "en_US")
#include "test_chronexreadpaths.moc"
