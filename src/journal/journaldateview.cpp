/*
 * Stacks one row per journal item and keeps an id-to-frame map beside the layout, so edits and
 * deletions find their frame by item id. The block holds the current date and changer: a new frame
 * is handed both directly, and later changes reach it through signals. In the other direction, the
 * frames' requests to edit, delete, select or print are re-emitted as the block's own signals for
 * the host to handle.
 */
#include "journaldateview.h"

#include <QHBoxLayout>
#include <QMap>
#include <QVBoxLayout>

#include "briscoutils.h"
#include "incidencechanger.h"
#include "journalframe.h"
#include "journalretire.h"

namespace Orvane {

class JournalDateViewPrivate
{
public:
    Aurex::CollectionCalendar::Ptr calendar;
    QDate date;
    // Iterates in id order, not row order, which is why frames() walks the layout instead.
    QMap<Aurex::Item::Id, JournalFrame *> frames;
    Aurex::IncidenceChanger *changer = nullptr;
    QVBoxLayout *layout = nullptr;
};

JournalDateView::JournalDateView(const Aurex::CollectionCalendar::Ptr &calendar, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<JournalDateViewPrivate>())
{
    d->calendar = calendar;
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
}

JournalDateView::~JournalDateView() = default;

void JournalDateView::setDate(const QDate &date)
{
    d->date = date;
    Q_EMIT setDateSignal(date);
}

QDate JournalDateView::date() const
{
    return d->date;
}

Aurex::CollectionCalendar::Ptr JournalDateView::calendar() const
{
    return d->calendar;
}

void JournalDateView::addJournal(const Aurex::Item &item, const Aurex::CollectionCalendar::Ptr &calendar)
{
    // A second add of the same id is ignored, even if its content differs; journalEdited() is what
    // refreshes a frame.
    if (d->frames.contains(item.id())) {
        return;
    }

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    // Stretches of 1, 3 and 1 give the frame about three fifths of the width: some 300 of 500
    // pixels, size limits permitting.
    rowLayout->addStretch(1);
    auto *frame = new JournalFrame(item, calendar ? calendar : d->calendar, row);
    rowLayout->addWidget(frame, 3);
    rowLayout->addStretch(1);
    d->layout->addWidget(row);

    frame->show();
    // The date and changer may have been set before this frame existed, and the signals connected
    // below carry only later changes.
    frame->setDate(d->date);
    frame->setIncidenceChanger(d->changer);
    d->frames.insert(item.id(), frame);

    connect(this, &JournalDateView::setIncidenceChangerSignal, frame, &JournalFrame::setIncidenceChanger);
    connect(this, &JournalDateView::setDateSignal, frame, &JournalFrame::setDate);
    connect(frame, &JournalFrame::deleteIncidence, this, &JournalDateView::deleteIncidence);
    connect(frame, &JournalFrame::editIncidence, this, &JournalDateView::editIncidence);
    connect(frame, &JournalFrame::incidenceSelected, this, &JournalDateView::incidenceSelected);
    connect(frame, &JournalFrame::printJournalSignal, this, &JournalDateView::printJournal);
}

void JournalDateView::clearEntries()
{
    for (JournalFrame *frame : std::as_const(d->frames)) {
        // The frame's parent is the row made in addJournal(), so the whole row goes, not just the
        // frame inside it.
        retireWidget(frame->parentWidget());
    }
    d->frames.clear();
}

QList<JournalFrame *> JournalDateView::frames() const
{
    QList<JournalFrame *> shown;
    for (int i = 0; i < d->layout->count(); ++i) {
        if (QWidget *row = d->layout->itemAt(i)->widget()) {
            if (auto *frame = row->findChild<JournalFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
                shown.append(frame);
            }
        }
    }
    return shown;
}

JournalFrame *JournalDateView::frame(Aurex::Item::Id id) const
{
    return d->frames.value(id);
}

void JournalDateView::setIncidenceChanger(Aurex::IncidenceChanger *changer)
{
    d->changer = changer;
    Q_EMIT setIncidenceChangerSignal(changer);
}

void JournalDateView::journalEdited(const Aurex::Item &item)
{
    JournalFrame *frame = d->frames.value(item.id());
    // An id without a frame, or an item that carries no journal, leaves the display as it was.
    if (frame && Brisco::hasJournal(item)) {
        frame->setJournal(item);
    }
}

void JournalDateView::journalDeleted(const Aurex::Item &item)
{
    // Taking the entry out of the map first lets the same id be added again later; an unknown id
    // gives null and nothing happens.
    if (JournalFrame *frame = d->frames.take(item.id())) {
        retireWidget(frame->parentWidget());
    }
}

void JournalDateView::emitNewJournal()
{
    Q_EMIT newJournal(d->date);
}

} // namespace Orvane
