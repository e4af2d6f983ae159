/*
 * Checks holiday regions against known calendar dates. Each test builds a region from its code,
 * asks for the raw holidays of a day or a range, with or without the astronomical seasons, and
 * compares names, categories and observed dates. The tables also pin which region and category
 * texts are accepted, and the last test shows how a category filter set on a region changes its
 * later answers.
 */
#include <QTest>
#include <QTimeZone>

#include "calendarmath.h"
#include "holidayregion.h"
#include "testmain.h"

using Merrow::Holiday;
using Merrow::HolidayRegion;

namespace {

// The holidays of one day, as "name|category" texts.
QStringList holidaysOn(const HolidayRegion &region, const QDate &date, bool withSeasons = false)
{
    // Asking with the same date as start and end works because both bounds are inclusive. The
    // category is joined to the name so that one text comparison checks both.
    QStringList result;
    const Holiday::List list =
        withSeasons ? region.rawHolidaysWithAstroSeasons(date, date) : region.rawHolidays(date, date);
    for (const Holiday &holiday : list) {
        result.append(holiday.name() + QLatin1Char('|') + holiday.category());
    }
    return result;
}

} // namespace

// QTest pairs each "_data" function with the test of the same name and runs that test once per
// row. Regions are created anew inside each test, so a filter set in one cannot leak into another.
class TestHolidayRegion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void holidaysByRule_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("holiday"); // "name|category"; empty: no holiday that day

        // Fixed dates, Easter-relative days and n-th weekdays.
        QTest::newRow("de new year") << "de" << QDate(2024, 1, 1) << "New Year's Day|public";
        // Easter Sunday 2024 is 31 March. Good Friday is 2 days before it, Easter Monday 1 day
        // after, Ascension 39, Whit Monday 50 and Corpus Christi 60 days after, which gives 30
        // May.
        QTest::newRow("de good friday") << "de" << QDate(2024, 3, 29) << "Good Friday|public";
        QTest::newRow("de easter monday") << "de" << QDate(2024, 4, 1) << "Easter Monday|public";
        QTest::newRow("de ascension") << "de" << QDate(2024, 5, 9) << "Ascension Day|public";
        QTest::newRow("de whit monday") << "de" << QDate(2024, 5, 20) << "Whit Monday|public";
        QTest::newRow("de mother's day") << "de" << QDate(2024, 5, 12) << "Mother's Day|cultural";
        QTest::newRow("de unity day") << "de" << QDate(2024, 10, 3) << "German Unity Day|public";
        // The day has a first year: the same date in 1989 must give nothing.
        QTest::newRow("de unity day before 1990") << "de" << QDate(1989, 10, 3) << "";
        QTest::newRow("de has no corpus christi") << "de" << QDate(2024, 5, 30) << "";
        // A region with a suffix adds to its country. The first row needs the Bavarian addition
        // and the next one shows that the national days are still there.
        QTest::newRow("de-by corpus christi") << "de-by" << QDate(2024, 5, 30) << "Corpus Christi|public";
        QTest::newRow("de-by keeps national days") << "de-by" << QDate(2024, 12, 26) << "Boxing Day|public";
        QTest::newRow("us thanksgiving") << "us" << QDate(2024, 11, 28) << "Thanksgiving Day|public";
        QTest::newRow("us mlk") << "us" << QDate(2024, 1, 15) << "Martin Luther King Jr. Day|public";
        QTest::newRow("us memorial day, last monday") << "us" << QDate(2024, 5, 27) << "Memorial Day|public";
        QTest::newRow("gb spring bank holiday") << "gb" << QDate(2024, 5, 27) << "Spring Bank Holiday|public";
        // The same name follows another rule here: three weeks before Easter, so 31 March minus 21
        // days, and not the second Sunday in May as for "de".
        QTest::newRow("gb mothering sunday") << "gb" << QDate(2024, 3, 10) << "Mother's Day|cultural";
        QTest::newRow("plain day") << "gb" << QDate(2024, 3, 11) << "";

        // Days kept on another day when they fall on a weekend.
        QTest::newRow("us july 4th on a sunday") << "us" << QDate(2021, 7, 4) << "Independence Day|public";
        QTest::newRow("us observed on monday") << "us" << QDate(2021, 7, 5) << "Independence Day (observed)|public";
        QTest::newRow("us saturday to friday") << "us" << QDate(2021, 6, 18) << "Juneteenth (observed)|public";
        // 1 January 2022 is a Saturday, so it is kept on the Friday before, in the old year. A
        // query for 2021 alone must therefore also look at the holidays of 2022.
        QTest::newRow("us next year's new year kept in december")
            << "us" << QDate(2021, 12, 31) << "New Year's Day (observed)|public";
        QTest::newRow("gb christmas saturday, substitute monday")
            << "gb" << QDate(2021, 12, 27) << "Christmas Day (observed)|public";
        QTest::newRow("gb boxing day sunday, substitute tuesday")
            << "gb" << QDate(2021, 12, 28) << "Boxing Day (observed)|public";
        // Christmas Day 2022 is a Sunday, but Monday the 26th is already taken by Boxing Day
        // itself. The substitute has to skip to the next free day, Tuesday the 27th.
        QTest::newRow("gb christmas sunday waits for boxing day")
            << "gb" << QDate(2022, 12, 27) << "Christmas Day (observed)|public";
        QTest::newRow("de does not move days") << "de" << QDate(2021, 12, 27) << "";
    }

    void holidaysByRule()
    {
        QFETCH(QString, region);
        QFETCH(QDate, date);
        QFETCH(QString, holiday);
        HolidayRegion r(region);
        QVERIFY(r.isValid());
        const QStringList found = holidaysOn(r, date);
        // A date may carry more than one holiday, so an expected one only has to be among those
        // found. An empty expectation is stricter and allows none at all.
        if (holiday.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String(", "))));
        } else {
            QVERIFY2(found.contains(holiday), qPrintable(found.join(QLatin1String(", "))));
        }
    }

    void rangeIsOrderedAndBounded()
    {
        HolidayRegion gb(QStringLiteral("gb"));
        // The range crosses a year boundary, so the list has to join the holidays of two years in
        // date order. The last entry falls on the end date itself, which shows that the end is
        // included.
        const Holiday::List year = gb.rawHolidays(QDate(2021, 12, 24), QDate(2022, 1, 3));
        QStringList names;
        for (const Holiday &h : year) {
            QCOMPARE(h.observedStartDate(), h.observedEndDate());
            QVERIFY(h.observedStartDate() >= QDate(2021, 12, 24) && h.observedStartDate() <= QDate(2022, 1, 3));
            names.append(h.observedStartDate().toString(Qt::ISODate) + QLatin1Char(' ') + h.name());
        }
        QCOMPARE(names,
                 QStringList({
                     "2021-12-25 Christmas Day",
                     "2021-12-26 Boxing Day",
                     "2021-12-27 Christmas Day (observed)",
                     "2021-12-28 Boxing Day (observed)",
                     "2022-01-01 New Year's Day",
                     "2022-01-03 New Year's Day (observed)",
                 }));
        // Index 2 is the substitute for Christmas Day on Monday 27 December, which has to count as
        // a day off just like the holiday it stands for.
        QCOMPARE(year.at(2).dayType(), Holiday::NonWorkday);

        // A reversed range and an invalid date on either side give an empty list.
        QVERIFY(gb.rawHolidays(QDate(2022, 1, 3), QDate(2021, 12, 24)).isEmpty());
        QVERIFY(gb.rawHolidays(QDate(), QDate(2022, 1, 3)).isEmpty());
        QVERIFY(gb.rawHolidays(QDate(2022, 1, 3), QDate()).isEmpty());
    }

    void seasonsAreDatedInTheRegionsZone()
    {
        // 2024 March equinox 03:06 UTC, June solstice 20:51 UTC; 2023 December
        // solstice 03:27 UTC on the 22nd, which is still the 21st in New York.
        HolidayRegion de(QStringLiteral("de"));
        // In Berlin these moments are 04:06 on 20 March and 22:51 on 20 June, so the local dates
        // match the UTC ones. The third check repeats June without seasons, where the solstice
        // must be absent.
        QVERIFY(holidaysOn(de, QDate(2024, 3, 20), true).contains("March Equinox|seasonal"));
        QVERIFY(holidaysOn(de, QDate(2024, 6, 20), true).contains("June Solstice|seasonal"));
        QVERIFY(!holidaysOn(de, QDate(2024, 6, 20), false).contains("June Solstice|seasonal"));
        HolidayRegion us(QStringLiteral("us"));
        // 03:27 UTC is 22:27 of the evening before in New York, but still the 22nd in London. The
        // two regions therefore date the same moment differently, independent of the zone the test
        // runs in.
        QVERIFY(holidaysOn(us, QDate(2023, 12, 21), true).contains("December Solstice|seasonal"));
        HolidayRegion gb(QStringLiteral("gb"));
        QVERIFY(holidaysOn(gb, QDate(2023, 12, 22), true).contains("December Solstice|seasonal"));

        const QDateTime equinox = Merrow::CalendarMath::seasonMoment(2024, Merrow::CalendarMath::SeptemberEquinox);
        const QDateTime expected(QDate(2024, 9, 22), QTime(12, 44), QTimeZone::utc());
        // The moment is calculated, so it is compared with a tolerance of 300 seconds on either
        // side of 12:44 UTC. A year as far off as 5000 gives an invalid time instead of a poor
        // estimate.
        QVERIFY2(qAbs(equinox.secsTo(expected)) < 5 * 60, qPrintable(equinox.toString(Qt::ISODate)));
        QVERIFY(!Merrow::CalendarMath::seasonMoment(5000, Merrow::CalendarMath::MarchEquinox).isValid());
    }

    void invalidCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown") << "xx";
        // Codes are taken literally: no change of case and no trimming of spaces. "de/../us" would
        // lead to an existing region if read as a path, so it has to be refused for its form.
        QTest::newRow("upper case") << "DE";
        QTest::newRow("parent folder") << "../de";
        QTest::newRow("path") << "de/../us";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("padded") << " de";
    }

    void invalidCodes()
    {
        QFETCH(QString, code);
        HolidayRegion region(code);
        QVERIFY(!region.isValid());
        // The code is returned exactly as given even though it was refused. The whole year is
        // asked for with seasons, so an invalid region may not fall back to listing the seasons
        // alone.
        QCOMPARE(region.regionCode(), code);
        QVERIFY(region.categories().isEmpty());
        QVERIFY(region.rawHolidaysWithAstroSeasons(QDate(2024, 1, 1), QDate(2024, 12, 31)).isEmpty());
    }

    void categoryValidity_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("valid");
        QTest::newRow("public") << "public" << true;
        QTest::newRow("religious") << "religious" << true;
        QTest::newRow("cultural") << "cultural" << true;
        QTest::newRow("seasonal") << "seasonal" << true;
        // Case is ignored for categories, unlike for region codes.
        QTest::newRow("case") << "Public" << true;
        QTest::newRow("unknown") << "bank" << false;
        QTest::newRow("empty") << "" << false;
    }

    void categoryValidity()
    {
        QFETCH(QString, category);
        QFETCH(bool, valid);
        QCOMPARE(Merrow::isHolidayCategoryValid(category), valid);
    }

    void categoriesFilterHolidays()
    {
        HolidayRegion us(QStringLiteral("us"));
        // The categories come in a fixed order and list only what the region has: "gb" leaves out
        // "religious" but still has "seasonal".
        QCOMPARE(us.categories(), QStringList({"public", "religious", "cultural", "seasonal"}));
        QCOMPARE(HolidayRegion(QStringLiteral("gb")).categories(), QStringList({"public", "cultural", "seasonal"}));

        const QDate start(2024, 1, 1);
        const QDate end(2024, 12, 31);
        // The unfiltered count is taken first, as the measure for the two later checks that the
        // filter is really gone.
        const int all = int(us.rawHolidaysWithAstroSeasons(start, end).size());

        us.setCategories({QStringLiteral("Cultural")});
        const Holiday::List cultural = us.rawHolidaysWithAstroSeasons(start, end);
        QCOMPARE(cultural.size(), 4); // Valentine's, Mother's and Father's Day, Halloween
        for (const Holiday &h : cultural) {
            QCOMPARE(h.category(), QStringLiteral("cultural"));
        }

        us.setCategories({QStringLiteral("seasonal"), QStringLiteral("public")});
        for (const Holiday &h : us.rawHolidaysWithAstroSeasons(start, end)) {
            QVERIFY(h.category() == QLatin1String("seasonal") || h.category() == QLatin1String("public"));
        }

        // A filter naming just an unknown category matches nothing, while an empty filter list
        // means no filter at all. The two must not be mixed up.
        us.setCategories({QStringLiteral("bank")});
        QVERIFY(us.rawHolidaysWithAstroSeasons(start, end).isEmpty());

        us.setCategories({});
        QCOMPARE(int(us.rawHolidaysWithAstroSeasons(start, end).size()), all);

        // The copy is made while no filter is set. Narrowing the original afterwards must leave
        // the copy's answers as they were.
        HolidayRegion copy(us);
        us.setCategories({QStringLiteral("public")});
        QCOMPARE(int(copy.rawHolidaysWithAstroSeasons(start, end).size()), all);
    }
};

ORVANE_TEST_MAIN(TestHolidayRegion, "Europe/Berlin", "en_US")

#include "test_holidayregion.moc"
