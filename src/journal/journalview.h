#pragma once

#include "orvane_views_export.h"

#include <QDate>

#include <memory>

#include "eventview.h"
#include "journal.h"

namespace Orvane {

class JournalDateView;
class JournalViewPrivate;

// The journal entries of a date range: a scrollable column of date blocks,
// one per date, the newest on top, each with one framed entry per journal
// item. It registers no calendar observer and writes nothing to the store:
// the host drives it through showDates, showIncidences, updateView and
// changeIncidenceDisplay; edit, delete, select, print and new-journal
// requests leave it as signals.
class ORVANE_VIEWS_EXPORT JournalView : public EventView
{
    Q_OBJECT
public:
    explicit JournalView(QWidget *parent = nullptr);
    ~JournalView() override;

    // Finds or makes the block of date and adds the item to it when it
    // holds a journal; an item without one only makes sure of the block.
    void appendJournal(const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar, const QDate &date);
    // Removes every block.
    void clearEntries();

    // The blocks from top to bottom.
    QList<JournalDateView *> dateViews() const;

    Aurex::Item::List selectedIncidences() const override;
    Chronex::DateList selectedIncidenceDates() const override;
    // The number of blocks.
    int currentDateCount() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    // One block per date from end (top) down to start; nothing, with a
    // warning, for a reversed range or an invalid date.
    void showDates(const QDate &start, const QDate &end, const QDate &preferredMonth = QDate()) override;
    void showIncidences(const Aurex::Item::List &incidenceList, const QDate &date) override;
    // Refills the existing blocks from the calendars.
    void updateView() override;
    void flushView() override;
    void dayPassed(const QDate &date) override;
    // The host's report after the changer created (0), modified (1) or
    // deleted (2) the item.
    void changeIncidenceDisplay(const Aurex::Item &item, int changeType);
    void setIncidenceChanger(Aurex::IncidenceChanger *changer) override;
    void newJournal();

Q_SIGNALS:
    void flushEntries();
    void setIncidenceChangerSignal(Aurex::IncidenceChanger *changer);
    void journalEdited(const Aurex::Item &item);
    void journalDeleted(const Aurex::Item &item);
    void printJournal(const Chronex::Journal::Ptr &journal, bool preview);

private:
    std::unique_ptr<JournalViewPrivate> const d;
};

} // namespace Orvane
