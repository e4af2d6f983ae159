/*
 * Provides the elements that decorate days, weeks, months and years, and remembers them by date. A
 * request turns its date into the first day of the period, and cached() then returns the stored
 * list or calls the matching create function and stores what it gives. The register functions put
 * lists into the same caches under the same keys. Element is a base with empty answers apart from
 * its id, while StoredElement returns the values it was given.
 */
#include "calendardecoration.h"

namespace CalendarDecoration {

Element::Element(const QString &id)
    : mId(id)
{
}

Element::~Element() = default;

QString Element::id() const
{
    return mId;
}

QString Element::elementInfo() const
{
    return QString();
}

QString Element::shortText() const
{
    return QString();
}

QString Element::longText() const
{
    return QString();
}

QString Element::extensiveText() const
{
    return QString();
}

QPixmap Element::newPixmap(const QSize &size)
{
    Q_UNUSED(size)
    return QPixmap();
}

QUrl Element::url() const
{
    return QUrl();
}

StoredElement::StoredElement(const QString &id)
    : Element(id)
{
}

// The shorter constructors leave the remaining texts empty. No text stands in for another, so a
// caller that needs a long text must check for an empty one.
StoredElement::StoredElement(const QString &id, const QString &shortText)
    : Element(id)
    , mShortText(shortText)
{
}

StoredElement::StoredElement(const QString &id, const QString &shortText, const QString &longText)
    : Element(id)
    , mShortText(shortText)
    , mLongText(longText)
{
}

StoredElement::StoredElement(const QString &id, const QString &shortText, const QString &longText,
                             const QString &extensiveText)
    : Element(id)
    , mShortText(shortText)
    , mLongText(longText)
    , mExtensiveText(extensiveText)
{
}

StoredElement::StoredElement(const QString &id, const QPixmap &pixmap)
    : Element(id)
    , mPixmap(pixmap)
{
}

QString StoredElement::shortText() const
{
    return mShortText;
}

QString StoredElement::longText() const
{
    return mLongText;
}

QString StoredElement::extensiveText() const
{
    return mExtensiveText;
}

QUrl StoredElement::url() const
{
    return mUrl;
}

void StoredElement::setShortText(const QString &text)
{
    mShortText = text;
}

void StoredElement::setLongText(const QString &text)
{
    mLongText = text;
}

void StoredElement::setExtensiveText(const QString &text)
{
    mExtensiveText = text;
}

void StoredElement::setPixmap(const QPixmap &pixmap)
{
    mPixmap = pixmap;
}

QPixmap StoredElement::pixmap() const
{
    return mPixmap;
}

void StoredElement::setUrl(const QUrl &url)
{
    mUrl = url;
}

namespace {

using Cache = QMap<QDate, Element::List>;

// Looks up key and calls create only on a miss. An empty list is stored like any other, so a
// period without decorations is worked out once.
template<typename Create> Element::List cached(Cache &cache, const QDate &key, Create create)
{
    // weekDate(), monthDate() and yearDate() hand on an invalid date as invalid, so this one check
    // covers all four kinds of request.
    if (!key.isValid()) {
        return {};
    }
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return it.value();
    }
    // create may itself fill this cache through a register function. The insert below then
    // replaces that entry with the returned list, so a create function has to return its elements,
    // not just register them.
    const Element::List elements = create(key);
    cache.insert(key, elements);
    return elements;
}

} // namespace

Decoration::Decoration(QObject *parent, const QVariantList &args)
    : QObject(parent)
{
    Q_UNUSED(args)
}

// The labels own the elements; the caches only point at them.
Decoration::~Decoration() = default;

Element::List Decoration::dayElements(const QDate &date)
{
    return cached(mDayElements, date, [this](const QDate &key) { return createDayElements(key); });
}

Element::List Decoration::weekElements(const QDate &date)
{
    // createWeekElements() gets the Monday, not the date asked for. Requests for a Wednesday and a
    // Friday of one week thus share an entry, whichever comes first.
    return cached(mWeekElements, weekDate(date), [this](const QDate &key) { return createWeekElements(key); });
}

Element::List Decoration::monthElements(const QDate &date)
{
    return cached(mMonthElements, monthDate(date), [this](const QDate &key) { return createMonthElements(key); });
}

Element::List Decoration::yearElements(const QDate &date)
{
    return cached(mYearElements, yearDate(date), [this](const QDate &key) { return createYearElements(key); });
}

void Decoration::configure(QWidget *parent)
{
    Q_UNUSED(parent)
}

Element::List Decoration::createDayElements(const QDate &date)
{
    Q_UNUSED(date)
    return {};
}

Element::List Decoration::createWeekElements(const QDate &date)
{
    Q_UNUSED(date)
    return {};
}

Element::List Decoration::createMonthElements(const QDate &date)
{
    Q_UNUSED(date)
    return {};
}

Element::List Decoration::createYearElements(const QDate &date)
{
    Q_UNUSED(date)
    return {};
}

Element::List Decoration::registerDayElements(const Element::List &elements, const QDate &date)
{
    // Replaces a list already stored for the day, without deleting its elements. Later calls of
    // dayElements() for this date return the new list and skip createDayElements().
    mDayElements.insert(date, elements);
    return elements;
}

Element::List Decoration::registerWeekElements(const Element::List &elements, const QDate &date)
{
    // Stored under the week's Monday, the key weekElements() looks for, so any day of the week may
    // be passed.
    mWeekElements.insert(weekDate(date), elements);
    return elements;
}

Element::List Decoration::registerMonthElements(const Element::List &elements, const QDate &date)
{
    mMonthElements.insert(monthDate(date), elements);
    return elements;
}

Element::List Decoration::registerYearElements(const Element::List &elements, const QDate &date)
{
    mYearElements.insert(yearDate(date), elements);
    return elements;
}

QDate Decoration::weekDate(QDate date)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday gives 1 - 3 = -2 days, a
    // Sunday -6, a Monday 0. Weeks therefore start on Monday whatever the locale.
    return date.isValid() ? date.addDays(1 - date.dayOfWeek()) : QDate();
}

QDate Decoration::monthDate(QDate date)
{
    // The 1st exists in every month, so a valid date always gives a valid key.
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate Decoration::yearDate(QDate date)
{
    return date.isValid() ? QDate(date.year(), 1, 1) : QDate();
}

} // namespace CalendarDecoration

#include "moc_calendardecoration.cpp"
