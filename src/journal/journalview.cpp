/*
 * Builds the scrolling journal column and keeps it in step with the dates and items the host hands
 * in. Both fill routes, showDates() and showIncidences(), first clear the column and then send
 * each entry through appendJournal(), which finds or creates the date's block and wires its
 * signals. Later changes either refill the blocks in updateView() or go through
 * changeIncidenceDisplay(), which adds, updates, moves or removes a single entry. The date map and
 * the layout describe the same blocks, so appendJournal() and clearEntries() change both together.
 */
#include "journalview.h"

#include <QEvent>
#include <QMap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "briscoutils.h"
#include "calendarutils.h"
#include "incidencechanger.h"
#include "journaldateview.h"
#include "journalframe.h"
#include "journalretire.h"
#include "orvane_debug.h"
#include "talclock.h"

namespace Orvane {

class JournalViewPrivate
{
public:
    QScrollArea *scrollArea = nullptr;
    QWidget *container = nullptr;
    QVBoxLayout *containerLayout = nullptr;
    // Borrowed pointers: Qt parentage owns the blocks. The map sorts by date ascending, while the
    // order on screen is that of containerLayout.
    QMap<QDate, JournalDateView *> blocks;
    // Kept so that blocks created later can be given it too; not owned here.
    Aurex::IncidenceChanger *changer = nullptr;
};

namespace {

// Gives the date whose block an entry belongs to, or a null date without a valid start, which
// appendJournal() then refuses. A timed entry at 23:30 UTC on 4 May falls on 5 May for a user at
// UTC+2, while an all-day entry of 4 May stays there.
QDate journalDate(const Chronex::Journal::Ptr &journal)
{
    const QDateTime start = journal ? journal->dtStart() : QDateTime();
    if (!start.isValid()) {
        return {};
    }
    // An all-day entry keeps its date wherever the user is.
    return journal->allDay() ? start.date() : start.toLocalTime().date();
}

} // namespace

JournalView::JournalView(QWidget *parent)
    : EventView(parent)
    , d(std::make_unique<JournalViewPrivate>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    d->scrollArea = new QScrollArea(this);
    d->container = new QWidget(d->scrollArea);
    d->containerLayout = new QVBoxLayout(d->container);
    d->containerLayout->setContentsMargins(0, 0, 0, 0);
    d->scrollArea->setWidget(d->container);
    d->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the container follow the width of the viewport; with the horizontal bar switched off,
    // anything wider could not be scrolled to.
    d->scrollArea->setWidgetResizable(true);
    layout->addWidget(d->scrollArea);

    installEventFilter(this);
}

// Defaulted here because the unique_ptr needs the complete JournalViewPrivate to delete it.
JournalView::~JournalView() = default;

void JournalView::appendJournal(const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar,
                                const QDate &date)
{
    if (!date.isValid()) {
        qCWarning(calendarViewLog) << "Journal view: an entry without a date is not shown" << item.id();
        return;
    }
    JournalDateView *block = d->blocks.value(date);
    if (!block) {
        // The block is built with the calendar of whichever item came first; items from other
        // calendars join the same block and bring their own calendar to addJournal().
        block = new JournalDateView(calendar, d->container);
        // New blocks go to the bottom whatever their date, so the caller's order decides what
        // stands on top.
        d->containerLayout->addWidget(block);
        block->setDate(date);
        // A block created after setIncidenceChanger() has missed its signal, so it takes the
        // stored changer now; later ones arrive through the connection below.
        block->setIncidenceChanger(d->changer);
        block->show();

        connect(this, &JournalView::flushEntries, block, &JournalDateView::flushEntries);
        connect(this, &JournalView::setIncidenceChangerSignal, block, &JournalDateView::setIncidenceChanger);
        connect(this, &JournalView::journalEdited, block, &JournalDateView::journalEdited);
        connect(this, &JournalView::journalDeleted, block, &JournalDateView::journalDeleted);
        connect(block, &JournalDateView::editIncidence, this, &EventView::editIncidenceSignal);
        connect(block, &JournalDateView::deleteIncidence, this, &EventView::deleteIncidenceSignal);
        connect(block, &JournalDateView::newJournal, this, &EventView::newJournalSignal);
        connect(block, &JournalDateView::incidenceSelected, this, &EventView::incidenceSelected);
        connect(block, &JournalDateView::printJournal, this, &JournalView::printJournal);
        d->blocks.insert(date, block);
    }
    if (Brisco::hasJournal(item)) {
        block->addJournal(item, calendar);
    }
}

void JournalView::clearEntries()
{
    for (JournalDateView *block : std::as_const(d->blocks)) {
        // Retired blocks live on until the event loop deletes them. Without this, a flush, edit or
        // delete signal sent in the meantime would still reach them.
        disconnect(this, nullptr, block, nullptr);
        retireWidget(block);
    }
    d->blocks.clear();
}

QList<JournalDateView *> JournalView::dateViews() const
{
    // Read from the layout because the map would give the oldest date first. Retired blocks are no
    // longer listed, as retireWidget() takes them out of the layout at once.
    QList<JournalDateView *> shown;
    for (int i = 0; i < d->containerLayout->count(); ++i) {
        if (auto *block = qobject_cast<JournalDateView *>(d->containerLayout->itemAt(i)->widget())) {
            shown.append(block);
        }
    }
    return shown;
}

// Always empty: a selection is passed on through incidenceSelected and not remembered here.
Aurex::Item::List JournalView::selectedIncidences() const
{
    return {};
}

Chronex::DateList JournalView::selectedIncidenceDates() const
{
    return {};
}

int JournalView::currentDateCount() const
{
    return d->blocks.size();
}

void JournalView::showDates(const QDate &start, const QDate &end, const QDate &preferredMonth)
{
    Q_UNUSED(preferredMonth)
    clearEntries();
    // An invalid date compares below every valid one and stays invalid when
    // days are taken away: a loop over it would never end.
    if (!start.isValid() || !end.isValid()) {
        qCWarning(calendarViewLog) << "Journal view: invalid date range; start=" << start << "end=" << end;
        return;
    }
    if (end < start) {
        qCWarning(calendarViewLog).nospace() << "End is smaller than start. end=" << end << "; start=" << start;
        return;
    }

    const auto calendars = this->calendars();
    // Walks backwards because appendJournal() adds at the bottom. For 1 to 3 May the blocks are
    // made in the order 3, 2, 1, and equal start and end give one block.
    for (QDate date = end; date >= start; date = date.addDays(-1)) {
        for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
            if (!calendar) {
                continue;
            }
            const Chronex::Journal::List journals = calendar->journals(date);
            for (const Chronex::Journal::Ptr &journal : journals) {
                appendJournal(calendar->item(journal), calendar, date);
            }
            if (journals.isEmpty()) {
                // The empty item makes sure that a date without entries still gets its block. A
                // second calendar with nothing on that date finds the block already there and adds
                // nothing.
                appendJournal(Aurex::Item(), calendar, date);
            }
        }
    }
}

// Blocks appear in the order in which the list first meets each date. Items without a journal or
// without a known calendar are skipped.
void JournalView::showIncidences(const Aurex::Item::List &incidenceList, const QDate &date)
{
    Q_UNUSED(date)
    clearEntries();
    for (const Aurex::Item &item : incidenceList) {
        const Chronex::Journal::Ptr journal = Aurex::CalendarUtils::journal(item);
        if (!journal) {
            continue;
        }
        if (const Aurex::CollectionCalendar::Ptr calendar = calendar3(item)) {
            appendJournal(item, calendar, journalDate(journal));
        }
    }
}

void JournalView::updateView()
{
    const auto calendars = this->calendars();
    // Only dates already on display are refilled: a block left without entries stays, and no new
    // date is added.
    const QList<QDate> dates = d->blocks.keys();
    for (auto date = dates.crbegin(); date != dates.crend(); ++date) {
        JournalDateView *block = d->blocks.value(*date);
        block->clearEntries();
        for (const Aurex::CollectionCalendar::Ptr &calendar : calendars) {
            if (!calendar) {
                continue;
            }
            const Chronex::Journal::List journals = calendar->journals(*date);
            for (const Chronex::Journal::Ptr &journal : journals) {
                const Aurex::Item item = calendar->item(journal);
                if (item.isValid()) {
                    block->addJournal(item, calendar);
                }
            }
        }
    }
}

void JournalView::flushView()
{
    Q_EMIT flushEntries();
}

void JournalView::dayPassed(const QDate &date)
{
    Q_UNUSED(date)
}

void JournalView::changeIncidenceDisplay(const Aurex::Item &item, int changeType)
{
    const Chronex::Journal::Ptr journal = Aurex::CalendarUtils::journal(item);
    // This applies to deletions as well: a deleted item must still carry its journal, or its entry
    // stays on display.
    if (!journal) {
        return;
    }
    switch (changeType) {
    case 0:
        if (const Aurex::CollectionCalendar::Ptr calendar = calendar3(item)) {
            appendJournal(item, calendar, journalDate(journal));
        }
        break;
    case 1: {
        Q_EMIT journalEdited(item);
        // An entry whose date changed would stand among the entries of a
        // date it no longer has: it moves to the block of its new date.
        const QDate date = journalDate(journal);
        // A copy, because appendJournal() may insert a new date into d->blocks during the loop.
        const auto blocks = d->blocks;
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
            const JournalFrame *frame = it.value()->frame(item.id());
            // Skips blocks that don't show the item and the block it already belongs to. Without a
            // valid new date the entry stays where it is, since appendJournal() would refuse it
            // after its removal.
            if (!frame || it.key() == date || !date.isValid()) {
                continue;
            }
            // Taken before the removal, which may end the frame. For an entry moved from 3 to 5
            // May, the block of 3 May drops it and the block of 5 May, created if needed, receives
            // it with this calendar.
            const Aurex::CollectionCalendar::Ptr calendar = frame->calendar();
            it.value()->journalDeleted(item);
            appendJournal(item, calendar, date);
        }
        break;
    }
    case 2:
        Q_EMIT journalDeleted(item);
        break;
    default:
        qCWarning(calendarViewLog) << "Illegal change type" << changeType;
        break;
    }
}

void JournalView::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    // Blocks and frames only keep it: the view writes nothing itself.
    d->changer = changer;
    Q_EMIT setIncidenceChangerSignal(changer);
}

void JournalView::newJournal()
{
    Q_EMIT newJournalSignal(TalClock::today());
}

bool JournalView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonDblClick) {
        // Sends a null date, unlike newJournal(), which asks for today.
        Q_EMIT newJournalSignal(QDate());
        return true;
    }
    return EventView::eventFilter(watched, event);
}

} // namespace Orvane
