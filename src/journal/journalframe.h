#pragma once

#include "orvane_views_export.h"

#include <QDate>
#include <QFrame>

#include <memory>

#include "collectioncalendar.h"
#include "item.h"
#include "journal.h"

namespace Aurex {
class IncidenceChanger;
}

namespace Orvane {

class JournalFramePrivate;

// One journal entry: a read-only page with the summary, the date and the
// description, and the buttons Edit, Delete, Print and Print preview.
// Every action leaves as a signal; the frame writes nothing.
//
// Edit and Delete are offered as far as the calendar given at construction
// allows changing and deleting its items; without a calendar both are.
class ORVANE_VIEWS_EXPORT JournalFrame : public QFrame
{
    Q_OBJECT
public:
    JournalFrame(const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar, QWidget *parent = nullptr);
    ~JournalFrame() override;

    // Shows the item when it holds a journal; otherwise nothing changes.
    void setJournal(const Aurex::Item &item);
    Aurex::Item journal() const;
    Aurex::CollectionCalendar::Ptr calendar() const;
    QDate date() const;
    Aurex::IncidenceChanger *incidenceChanger() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void setDate(const QDate &date);
    void setIncidenceChanger(Aurex::IncidenceChanger *changer);

protected Q_SLOTS:
    void editItem();
    void deleteItem();
    void printJournal();
    void printPreviewJournal();

Q_SIGNALS:
    void printJournalSignal(const Chronex::Journal::Ptr &journal, bool preview);
    void deleteIncidence(const Aurex::Item &item);
    void editIncidence(const Aurex::Item &item);
    void incidenceSelected(const Aurex::Item &item, QDate date);

private:
    void readJournal(const Aurex::Item &item);

    std::unique_ptr<JournalFramePrivate> const d;
};

} // namespace Orvane
