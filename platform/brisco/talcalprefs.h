#pragma once

#include <QColor>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QTime>

namespace Brisco {

class TalCalPrefsPrivate;

// Personal calendar preferences: who the user is, which holidays apply, the
// defaults for new events and to-dos, and the colour of items that have no
// tag colour. One process-wide object (instance()), read from the settings
// file "briscorc" when first used, and any number of default-constructed
// ones, such as those a view makes for itself.
class TalCalPrefs
{
public:
    TalCalPrefs();
    ~TalCalPrefs();
    TalCalPrefs(const TalCalPrefs &) = delete;
    TalCalPrefs &operator=(const TalCalPrefs &) = delete;

    static TalCalPrefs *instance();

    // The settings of group "Personal Settings" of "briscorc". A stored
    // value that does not parse leaves the default (with a warning).
    void readConfig();
    // Writes them back (atomically); false when the file could not be written.
    bool writeConfig() const;

    QString fullName() const;
    void setFullName(const QString &name);
    QString email() const;
    void setEmail(const QString &email);
    // Further addresses of the user, besides email().
    QStringList additionalEmails() const;
    void setAdditionalEmails(const QStringList &emails);
    // email() first, then the additional ones; blank and repeated ones left out.
    QStringList allEmails() const;
    // Whether the address (a bare address, "Name <address>" or a mailto: link)
    // is one of the user's; case does not matter. A blank address never is.
    bool thatIsMe(const QString &email) const;

    QStringList holidayRegions() const;
    void setHolidayRegions(const QStringList &regions);
    QStringList holidayCategories() const;
    void setHolidayCategories(const QStringList &categories);

    // Start time of day and length (as hours and minutes) of a new event.
    QTime startTime() const;
    void setStartTime(const QTime &time);
    QTime defaultDuration() const;
    void setDefaultDuration(const QTime &duration);

    // Collection id of the calendar new to-dos go to; -1 for none.
    qint64 defaultTodoCalendarId() const;
    void setDefaultTodoCalendarId(qint64 id);

    QColor unsetCategoryColor() const;
    void setUnsetCategoryColor(const QColor &color);

private:
    QScopedPointer<TalCalPrefsPrivate> d;
};

} // namespace Brisco
