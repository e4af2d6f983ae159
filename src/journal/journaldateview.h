#pragma once

#include "orvane_views_export.h"

#include <QDate>
#include <QWidget>

#include <memory>

#include "collectioncalendar.h"
#include "item.h"
#include "journal.h"

namespace Aurex {
class IncidenceChanger;
}

namespace Orvane {

class JournalDateViewPrivate;
class JournalFrame;

// The journal entries of one date, one framed entry per item, each centred
// in a row of its own, in the order they were added.
class ORVANE_VIEWS_EXPORT JournalDateView : public QWidget
{
    Q_OBJECT
public:
    JournalDateView(const Aurex::CollectionCalendar::Ptr &calendar, QWidget *parent = nullptr);
    ~JournalDateView() override;

    void setDate(const QDate &date);
    QDate date() const;
    Aurex::CollectionCalendar::Ptr calendar() const;

    // Adds the entry of an item not shown yet. Its Edit and Delete follow
    // the rights of calendar, the calendar of the item; without one, of
    // the block's calendar.
    void addJournal(const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar = {});
    // Removes every entry.
    void clearEntries();

    // The shown entries, in the order of their rows.
    QList<JournalFrame *> frames() const;
    JournalFrame *frame(Aurex::Item::Id id) const;

public Q_SLOTS:
    void setIncidenceChanger(Aurex::IncidenceChanger *changer);
    void journalEdited(const Aurex::Item &item);
    void journalDeleted(const Aurex::Item &item);
    void emitNewJournal();

Q_SIGNALS:
    void setIncidenceChangerSignal(Aurex::IncidenceChanger *changer);
    void setDateSignal(const QDate &date);
    void flushEntries();
    void editIncidence(const Aurex::Item &item);
    void deleteIncidence(const Aurex::Item &item);
    void newJournal(const QDate &date);
    void incidenceSelected(const Aurex::Item &item, QDate date);
    void printJournal(const Chronex::Journal::Ptr &journal, bool preview);

private:
    std::unique_ptr<JournalDateViewPrivate> const d;
};

} // namespace Orvane
