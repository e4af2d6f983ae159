/*
 * Checks how a Decoration looks up and caches its elements for days, weeks, months and years. A
 * look-up turns the date into a key date, the day itself or the first day of its week, month or
 * year, and calls the matching create... operation when nothing is stored under that key. The
 * register... operations store a list in the same place, so later look-ups return it without
 * creating one. RecordingDecoration notes the dates its factories are given, which shows whether
 * an answer came from the cache. The elements belong to another object throughout.
 */
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "calendardecoration.h"
#include "testmain.h"

using namespace CalendarDecoration;

namespace {

// Records which dates each create... operation receives. Elements are
// children of the holder, as a plug-in's would belong to their labels.
class RecordingDecoration : public Decoration
{
public:
    // The holder has to outlive the use of the elements, since it deletes them as their parent.
    // Tests declare it before the decoration for that reason.
    explicit RecordingDecoration(QObject *holder)
        : mHolder(holder)
    {
    }

    QString info() const override { return QStringLiteral("recording"); }

    // Holds the dates as the factories receive them, in order of the calls. For weeks, months and
    // years these are key dates, not the dates asked for.
    QList<QDate> calls;

protected:
    // All four factories share make(), so the calls don't tell the kinds apart.
    Element::List createDayElements(const QDate &date) override { return make(date); }
    Element::List createWeekElements(const QDate &date) override { return make(date); }
    Element::List createMonthElements(const QDate &date) override { return make(date); }
    Element::List createYearElements(const QDate &date) override { return make(date); }

private:
    // The first day of a month has nothing, so an empty answer is cached too.
    Element::List make(const QDate &date)
    {
        calls.append(date);
        // January is left out because 1 January is also the key of a year: 1 May gives an empty
        // list, while 1 January gives an element for its month and its year.
        if (date.day() == 1 && date.month() != 1) {
            return {};
        }
        // A new object at each call, so a second run of the factory for the same date would show
        // as a different pointer.
        auto *element = new StoredElement(date.toString(Qt::ISODate));
        element->setParent(mHolder);
        return {element};
    }

    QObject *mHolder;
};

// Lets the data rows name the look-up by a word. A kind other than day, week or month is taken as
// a year.
Element::List elementsOf(Decoration &d, const QString &kind, const QDate &date)
{
    if (kind == QLatin1String("day")) {
        return d.dayElements(date);
    }
    if (kind == QLatin1String("week")) {
        return d.weekElements(date);
    }
    if (kind == QLatin1String("month")) {
        return d.monthElements(date);
    }
    return d.yearElements(date);
}

} // namespace

class TestCalendarDecoration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cachedLookUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QList<QDate>>("calls");
        QTest::addColumn<bool>("sameList");
        QTest::addColumn<bool>("empty");

        QTest::newRow("day asked twice") << "day" << QDate(2024, 5, 7) << QDate(2024, 5, 7)
                                         << QList<QDate>{QDate(2024, 5, 7)} << true << false;
        // A stored empty list has to be told from a missing entry, or the factory would run again
        // at each look-up.
        QTest::newRow("empty day cached")
            << "day" << QDate(2024, 5, 1) << QDate(2024, 5, 1) << QList<QDate>{QDate(2024, 5, 1)} << true << true;
        QTest::newRow("two days") << "day" << QDate(2024, 5, 7) << QDate(2024, 5, 8)
                                  << QList<QDate>{QDate(2024, 5, 7), QDate(2024, 5, 8)} << false << false;
        // Weeks start on Monday. Sunday 12 May belongs to the week of 6 May, so the factory gets 6
        // May although the Sunday was asked for first.
        QTest::newRow("Sunday then its Monday")
            << "week" << QDate(2024, 5, 12) << QDate(2024, 5, 6) << QList<QDate>{QDate(2024, 5, 6)} << true << false;
        QTest::newRow("Sunday then the next Monday")
            << "week" << QDate(2024, 5, 12) << QDate(2024, 5, 13) << QList<QDate>{QDate(2024, 5, 6), QDate(2024, 5, 13)}
            << false << false;
        // 1 January 2025 is a Wednesday, and its week starts in the old year.
        QTest::newRow("week across a year")
            << "week" << QDate(2025, 1, 1) << QDate(2024, 12, 30) << QList<QDate>{QDate(2024, 12, 30)} << true << false;
        QTest::newRow("31 and 1 January")
            << "month" << QDate(2024, 1, 31) << QDate(2024, 1, 1) << QList<QDate>{QDate(2024, 1, 1)} << true << false;
        QTest::newRow("year") << "year" << QDate(2024, 12, 31) << QDate(2024, 2, 29) << QList<QDate>{QDate(2024, 1, 1)}
                              << true << false;
        // An invalid date must not reach a factory: no call is noted and both answers are empty,
        // hence equal.
        QTest::newRow("invalid date") << "week" << QDate() << QDate() << QList<QDate>() << true << true;
    }

    void cachedLookUp()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QList<QDate>, calls);
        QFETCH(bool, sameList);
        QFETCH(bool, empty);

        QObject holder;
        RecordingDecoration decoration(&holder);
        const Element::List a = elementsOf(decoration, kind, first);
        const Element::List b = elementsOf(decoration, kind, second);
        QCOMPARE(decoration.calls, calls);
        // The lists hold pointers, so they are equal when they hold the very same elements, or
        // when both are empty.
        QCOMPARE(a == b, sameList);
        QCOMPARE(a.isEmpty(), empty);
        // Asking again never runs a factory again.
        elementsOf(decoration, kind, first);
        elementsOf(decoration, kind, second);
        // The same two dates in a second round must leave the record as it was, also where the
        // lists are empty.
        QCOMPARE(decoration.calls, calls);
    }

    void registerReplacesTheCache()
    {
        QObject holder;
        RecordingDecoration decoration(&holder);
        // Fills the cache first, so that registering has an entry to replace. The replaced element
        // isn't lost: the holder still owns it.
        const Element::List made = decoration.dayElements(QDate(2024, 5, 7));
        auto *replacement = new StoredElement(QStringLiteral("mine"));
        replacement->setParent(&holder);

        // Registering returns the list now stored for the date.
        QCOMPARE(decoration.registerDayElements({replacement}, QDate(2024, 5, 7)), Element::List{replacement});
        QCOMPARE(decoration.dayElements(QDate(2024, 5, 7)), Element::List{replacement});
        // Stored under the week's Monday, whatever day is given.
        decoration.registerWeekElements({replacement}, QDate(2024, 5, 9));
        // 9 May is a Thursday, and both it and Sunday 12 May have Monday 6 May as their key.
        QCOMPARE(decoration.weekElements(QDate(2024, 5, 12)), Element::List{replacement});
        decoration.registerMonthElements({}, QDate(2024, 6, 20));
        // The factory would give an empty list for 1 June too, so this line alone can't tell a
        // stored list from a created one. The comparison of the calls at the end does.
        QVERIFY(decoration.monthElements(QDate(2024, 6, 2)).isEmpty());
        decoration.registerYearElements({replacement}, QDate(2023, 7, 1));
        QCOMPARE(decoration.yearElements(QDate(2023, 1, 1)), Element::List{replacement});
        // The single call comes from the first look-up; registering and the look-ups after it ran
        // no factory.
        QCOMPARE(decoration.calls, QList<QDate>{QDate(2024, 5, 7)});
    }

    void keyDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("week");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("year");

        QTest::newRow("Monday") << QDate(2024, 5, 6) << QDate(2024, 5, 6) << QDate(2024, 5, 1) << QDate(2024, 1, 1);
        QTest::newRow("Wednesday") << QDate(2024, 5, 8) << QDate(2024, 5, 6) << QDate(2024, 5, 1) << QDate(2024, 1, 1);
        QTest::newRow("Sunday") << QDate(2024, 5, 12) << QDate(2024, 5, 6) << QDate(2024, 5, 1) << QDate(2024, 1, 1);
        // 1 January 2023 is a Sunday, so its week starts on 26 December 2022, while month and year
        // keep the date itself as their key.
        QTest::newRow("week from the year before")
            << QDate(2023, 1, 1) << QDate(2022, 12, 26) << QDate(2023, 1, 1) << QDate(2023, 1, 1);
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 2, 26) << QDate(2024, 2, 1) << QDate(2024, 1, 1);
        // An invalid date stays invalid as a key and doesn't become some real first day.
        QTest::newRow("invalid") << QDate() << QDate() << QDate() << QDate();
    }

    void keyDates()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, week);
        QFETCH(QDate, month);
        QFETCH(QDate, year);
        QCOMPARE(Decoration::weekDate(date), week);
        QCOMPARE(Decoration::monthDate(date), month);
        QCOMPARE(Decoration::yearDate(date), year);
    }

    void decorationDeletesNoElement()
    {
        QObject holder;
        // A QPointer turns null when its object is deleted, so it can be tested after the
        // decoration is gone.
        QPointer<Element> element;
        {
            RecordingDecoration decoration(&holder);
            // value(0) gives null for an empty list, where at(0) would stop the program; the check
            // below then reports it.
            element = decoration.dayElements(QDate(2024, 5, 7)).value(0);
            QVERIFY(element);
        }
        // The decoration ended with the block, but the holder is still there, and so is the
        // element.
        QVERIFY(element);
    }

    void storedElement()
    {
        const QPixmap picture(8, 4);
        StoredElement texts(QStringLiteral("id"), QStringLiteral("s"), QStringLiteral("l"), QStringLiteral("e"));
        QCOMPARE(texts.id(), QStringLiteral("id"));
        QCOMPARE(texts.shortText(), QStringLiteral("s"));
        QCOMPARE(texts.longText(), QStringLiteral("l"));
        QCOMPARE(texts.extensiveText(), QStringLiteral("e"));
        QVERIFY(texts.pixmap().isNull());
        QVERIFY(texts.url().isEmpty());
        QVERIFY(texts.elementInfo().isEmpty());

        StoredElement twoTexts(QStringLiteral("id"), QStringLiteral("s"), QStringLiteral("l"));
        // Texts not given to the constructor are empty, not filled from the shorter ones.
        QVERIFY(twoTexts.extensiveText().isEmpty());

        StoredElement pictured(QStringLiteral("pic"), picture);
        QCOMPARE(pictured.pixmap().size(), QSize(8, 4));
        QVERIFY(pictured.shortText().isEmpty());
        // The stored picture is not offered to labels.
        QVERIFY(pictured.newPixmap(QSize(20, 20)).isNull());

        // Setters store and announce nothing.
        QList<QSignalSpy *> spies{
            new QSignalSpy(&texts, &Element::gotNewPixmap), new QSignalSpy(&texts, &Element::gotNewShortText),
            new QSignalSpy(&texts, &Element::gotNewLongText), new QSignalSpy(&texts, &Element::gotNewExtensiveText),
            new QSignalSpy(&texts, &Element::gotNewUrl)};
        texts.setShortText(QStringLiteral("S"));
        texts.setLongText(QStringLiteral("L"));
        texts.setExtensiveText(QStringLiteral("E"));
        texts.setPixmap(picture);
        texts.setUrl(QUrl(QStringLiteral("https://example.org/")));
        QCOMPARE(texts.shortText() + texts.longText() + texts.extensiveText(), QStringLiteral("SLE"));
        QCOMPARE(texts.pixmap().size(), QSize(8, 4));
        QCOMPARE(texts.url(), QUrl(QStringLiteral("https://example.org/")));
        // A signal from a setter would be counted by its spy. as_const keeps the loop from
        // detaching the list.
        for (QSignalSpy *spy : std::as_const(spies)) {
            QCOMPARE(spy->count(), 0);
        }
        // The list holds plain pointers, so the spies have to be deleted by hand.
        qDeleteAll(spies);
    }
};

ORVANE_TEST_MAIN(TestCalendarDecoration, "Europe/Berlin", "en_US")

#include "test_calendardecoration.moc"
