/*
 * Keeps the user's calendar preferences in a private data object and moves them to and from one
 * group of the settings file. Getters and setters touch just the copy in memory, so a change lasts
 * only once writeConfig() has been called, and readConfig() overwrites what was set before it. The
 * address queries reduce both sides with bareAddress() before comparing, so the stored form and
 * the asked form may differ.
 */
#include "talcalprefs.h"

#include "talconfiggroup.h"
#include "talsharedconfig.h"

#include <QLoggingCategory>

namespace Brisco {

// The initialisers here are the built-in defaults. A new preferences object starts with them, and
// readConfig() takes its fallbacks from a fresh instance, so a default needs changing in this one
// place.
class TalCalPrefsPrivate
{
public:
    QString fullName;
    QString email;
    QStringList additionalEmails;
    QStringList holidayRegions;
    QStringList holidayCategories;
    QTime startTime = QTime(10, 0);
    // A length stored as a time of day: 2:00 stands for two hours, and a full 24 hours cannot be
    // expressed.
    QTime defaultDuration = QTime(2, 0);
    qint64 defaultTodoCalendarId = -1;
    QColor unsetCategoryColor = QColor(151, 235, 121);
};

namespace {

Q_LOGGING_CATEGORY(briscoLog, "orvane.brisco", QtInfoMsg)

const QString kConfigName = QStringLiteral("briscorc");
const QString kGroup = QStringLiteral("Personal Settings");

// A missing or empty entry gives the fallback silently; text that is no time, such as "25:00",
// gives it with a warning.
QTime readTime(const TalConfigGroup &group, const QString &key, const QTime &fallback)
{
    const QString text = group.readEntry(key, QString());
    if (text.isEmpty())
        return fallback;
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm"));
    if (!t.isValid()) {
        qCWarning(briscoLog) << "Ignoring the time" << text << "of" << key;
        return fallback;
    }
    return t;
}

// The address part of "Name <address>" or "mailto:address", trimmed.
QString bareAddress(const QString &text)
{
    QString s = text.trimmed();
    const qsizetype open = s.lastIndexOf(QLatin1Char('<'));
    if (open >= 0) {
        const qsizetype close = s.indexOf(QLatin1Char('>'), open);
        // In "A <b>" the brackets are at 2 and 4, so mid(3, 1) gives "b". Without a closing
        // bracket the length is -1, which takes the rest of the text.
        s = s.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    }
    // Tested after the brackets are gone, so that "Name <mailto:x>" also comes down to "x".
    if (s.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        s = s.mid(7).trimmed();
    return s;
}

} // namespace

TalCalPrefs::TalCalPrefs()
    : d(new TalCalPrefsPrivate)
{
}

TalCalPrefs::~TalCalPrefs() = default;

TalCalPrefs *TalCalPrefs::instance()
{
    // The static is initialised once, on the first call, and the object is not deleted, so the
    // pointer holds until the process ends.
    static TalCalPrefs *prefs = [] {
        auto *p = new TalCalPrefs;
        p->readConfig();
        return p;
    }();
    return prefs;
}

void TalCalPrefs::readConfig()
{
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig(kConfigName);
    const TalConfigGroup group(config, kGroup);
    // Fallbacks come from a fresh object rather than from d: on a second read, a key gone from the
    // file returns to its default instead of keeping the old value.
    const TalCalPrefsPrivate defaults;
    d->fullName = group.readEntry(QStringLiteral("FullName"), defaults.fullName);
    d->email = group.readEntry(QStringLiteral("Email"), defaults.email);
    d->additionalEmails = group.readEntry(QStringLiteral("AdditionalEmails"), defaults.additionalEmails);
    d->holidayRegions = group.readEntry(QStringLiteral("HolidayRegions"), defaults.holidayRegions);
    d->holidayCategories = group.readEntry(QStringLiteral("HolidayCategories"), defaults.holidayCategories);
    d->startTime = readTime(group, QStringLiteral("StartTime"), defaults.startTime);
    d->defaultDuration = readTime(group, QStringLiteral("DefaultDuration"), defaults.defaultDuration);
    d->defaultTodoCalendarId = group.readEntry(QStringLiteral("DefaultTodoCalendar"), defaults.defaultTodoCalendarId);
    const QColor unset = group.readEntry(QStringLiteral("UnsetCategoryColor"), defaults.unsetCategoryColor);
    d->unsetCategoryColor = unset.isValid() ? unset : defaults.unsetCategoryColor;
}

bool TalCalPrefs::writeConfig() const
{
    const TalSharedConfig::Ptr config = TalSharedConfig::openConfig(kConfigName);
    TalConfigGroup group(config, kGroup);
    group.writeEntry(QStringLiteral("FullName"), d->fullName);
    group.writeEntry(QStringLiteral("Email"), d->email);
    group.writeEntry(QStringLiteral("AdditionalEmails"), d->additionalEmails);
    group.writeEntry(QStringLiteral("HolidayRegions"), d->holidayRegions);
    group.writeEntry(QStringLiteral("HolidayCategories"), d->holidayCategories);
    // Seconds are dropped. An invalid time becomes empty text, which readTime() turns back into
    // the default on the next read.
    group.writeEntry(QStringLiteral("StartTime"), d->startTime.toString(QStringLiteral("HH:mm")));
    group.writeEntry(QStringLiteral("DefaultDuration"), d->defaultDuration.toString(QStringLiteral("HH:mm")));
    group.writeEntry(QStringLiteral("DefaultTodoCalendar"), d->defaultTodoCalendarId);
    group.writeEntry(QStringLiteral("UnsetCategoryColor"), d->unsetCategoryColor);
    return config->sync();
}

QString TalCalPrefs::fullName() const
{
    return d->fullName;
}

void TalCalPrefs::setFullName(const QString &name)
{
    d->fullName = name;
}

QString TalCalPrefs::email() const
{
    return d->email;
}

void TalCalPrefs::setEmail(const QString &email)
{
    d->email = email;
}

QStringList TalCalPrefs::additionalEmails() const
{
    return d->additionalEmails;
}

void TalCalPrefs::setAdditionalEmails(const QStringList &emails)
{
    d->additionalEmails = emails;
}

QStringList TalCalPrefs::allEmails() const
{
    QStringList out;
    // Compares with what is already in the list, ignoring case, so the first spelling of an
    // address is the one kept.
    auto add = [&out](const QString &e) {
        const QString a = bareAddress(e);
        if (a.isEmpty())
            return;
        for (const QString &known : std::as_const(out)) {
            if (known.compare(a, Qt::CaseInsensitive) == 0)
                return;
        }
        out << a;
    };
    add(d->email);
    for (const QString &e : std::as_const(d->additionalEmails))
        add(e);
    return out;
}

bool TalCalPrefs::thatIsMe(const QString &email) const
{
    const QString a = bareAddress(email);
    if (a.isEmpty())
        return false;
    // allEmails() has already reduced the user's own addresses, so only the asked one needs
    // bareAddress() here.
    const QStringList mine = allEmails();
    for (const QString &m : mine) {
        if (m.compare(a, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList TalCalPrefs::holidayRegions() const
{
    return d->holidayRegions;
}

void TalCalPrefs::setHolidayRegions(const QStringList &regions)
{
    d->holidayRegions = regions;
}

QStringList TalCalPrefs::holidayCategories() const
{
    return d->holidayCategories;
}

void TalCalPrefs::setHolidayCategories(const QStringList &categories)
{
    d->holidayCategories = categories;
}

QTime TalCalPrefs::startTime() const
{
    return d->startTime;
}

void TalCalPrefs::setStartTime(const QTime &time)
{
    d->startTime = time;
}

QTime TalCalPrefs::defaultDuration() const
{
    return d->defaultDuration;
}

void TalCalPrefs::setDefaultDuration(const QTime &duration)
{
    d->defaultDuration = duration;
}

qint64 TalCalPrefs::defaultTodoCalendarId() const
{
    return d->defaultTodoCalendarId;
}

void TalCalPrefs::setDefaultTodoCalendarId(qint64 id)
{
    d->defaultTodoCalendarId = id;
}

QColor TalCalPrefs::unsetCategoryColor() const
{
    return d->unsetCategoryColor;
}

void TalCalPrefs::setUnsetCategoryColor(const QColor &color)
{
    d->unsetCategoryColor = color;
}

} // namespace Brisco
