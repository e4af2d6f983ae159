/*
 * Paints one incidence, or one part of a chain of them, as a box in the agenda grid, and keeps
 * that box's cells, its links to the other parts and its list of conflicting items. startMove()
 * saves the cells and links of a whole chain, the cell and chain methods then change them freely,
 * and resetMove() puts the saved state back while endMove() keeps the new one. A paint gathers
 * what the texts depend on into a key and lays them out again only when the key differs from the
 * last. Drops go to the stored incidence first, then to the item's own copy.
 */
#include "agendaitem.h"

#include "agendaconflicttable_p.h"
#include "agendageometry.h"
#include "agendaitempainting.h"
#include "agendaitemtexts_p.h"
#include "agendaviewrules.h"
#include "multiviewcalendar.h"

#include "eventview.h"
#include "orvane_debug.h"
#include "prefs.h"
#include "viewhelpers.h"

#include "incidencechanger.h"
#include "item.h"
#include "tagcache.h"

#include "talcalprefs.h"

#include "event.h"
#include "todo.h"

#include "icaldrag.h"
#include "incidenceformatter.h"
#include "saferichtext.h"
#include "vcaldrag.h"

#include "addressee.h"
#include "vcarddrag.h"

#include "talclock.h"
#include "talemailaddress.h"
#include "tali18n.h"
#include "talmessagebox.h"
#include "talwordwrap.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QSet>
#include <QToolTip>

#include <algorithm>

namespace Orvane {

using namespace AgendaItemPainting;

namespace {

// Birthday and anniversary marks count only when they read exactly "YES".
// The names are literals: each item asks twice, and building the byte
// arrays from C strings would allocate four times per item.
bool markSet(const Chronex::Incidence &incidence, const QByteArray &key)
{
    return incidence.customProperty(QByteArrayLiteral("ZADR"), key) == QLatin1String("YES");
}

// A transparent window in every colour group, the rest of palette kept.
void setTransparentWindow(QPalette *palette)
{
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette->setBrush(group, QPalette::Window, QBrush(Qt::transparent, Qt::SolidPattern));
    }
}

// The palette every item asks for: a transparent window in every colour
// group over what it inherits. Only the roles it sets take part when a
// widget's palette is resolved, so one request serves every item; building
// it per item cost a palette copy and four brushes each. Made on first use
// and never freed: destroyed with the program's statics, it would go after
// the application whose brushes it shares.
const QPalette &transparentWindowRequest()
{
    static const QPalette *const request = [] {
        auto *palette = new QPalette;
        setTransparentWindow(palette);
        return palette;
    }();
    return *request;
}

// The label is drawn and quoted as plain text; a rich summary gives its
// text without the markup.
QString plainSummary(const Chronex::Incidence &incidence)
{
    return incidence.summaryIsRich() ? Ferrin::SafeRichText::toPlainText(incidence.summary()) : incidence.summary();
}

// The status pictures are made on the first paint and kept until the
// application goes; they are freed before it does, while pixmaps can still
// be released.
QPixmap *sStatusPictures = nullptr;
// The position of a kind in this table is also its index in sStatusPictures, so both are filled
// and searched in this order.
constexpr Icon sStatusKinds[] = {Icon::Reminder,  Icon::Recurring, Icon::ReadOnly, Icon::Reply,
                                 Icon::Attending, Icon::Tentative, Icon::Organizer};
constexpr int sStatusCount = int(std::size(sStatusKinds));

// What Qt's own factory makes for a plain widget, found without trying
// every class name of the item against every widget kind Qt knows first.
QAccessibleInterface *accessibleItem(const QString &, QObject *object)
{
    // Comparing meta objects is an exact test: an object of a derived class with a meta object of
    // its own gets null here, and Qt goes on to its other factories.
    if (object && object->metaObject() == &AgendaItem::staticMetaObject) {
        return new QAccessibleWidget(static_cast<AgendaItem *>(object));
    }
    return nullptr;
}

// Ties the factory to the lifetime of one static object in the item's constructor: installed with
// the first item, removed when the program's statics are destroyed.
struct AccessibleItemFactory {
    AccessibleItemFactory() { QAccessible::installFactory(accessibleItem); }
    ~AccessibleItemFactory() { QAccessible::removeFactory(accessibleItem); }
};

void freeStatusPictures()
{
    // The pointer is cleared as well, since statusPicture() takes null as the sign that the
    // pictures have to be made.
    delete[] sStatusPictures;
    sStatusPictures = nullptr;
}

// The kind must be in sStatusKinds. For another one the search ends at the table's end and the
// index would lie one past the last picture, which is why iconRow() asks isStatusIcon() first.
const QPixmap &statusPicture(Icon kind)
{
    if (!sStatusPictures) {
        sStatusPictures = new QPixmap[sStatusCount];
        for (int i = 0; i < sStatusCount; ++i) {
            sStatusPictures[i] = smallThemedIcon(statusIconName(sStatusKinds[i]));
        }
        qAddPostRoutine(freeStatusPictures);
    }
    const auto *found = std::find(std::begin(sStatusKinds), std::end(sStatusKinds), kind);
    return sStatusPictures[found - std::begin(sStatusKinds)];
}

bool isStatusIcon(Icon kind)
{
    return std::find(std::begin(sStatusKinds), std::end(sStatusKinds), kind) != std::end(sStatusKinds);
}

// Follows one kind of link from start; a link to a part already visited
// ends the walk, so a damaged chain cannot loop.
template<typename Next> void walk(AgendaItem *start, Next next, const std::function<void(AgendaItem *)> &visit)
{
    QSet<AgendaItem *> seen;
    // The next link is read after visit has run, so a visit that rewrites a part's links also
    // steers the walk; removeMoveItem() and resetMove() depend on this. For the same reason a
    // visit must not delete the part it is given.
    for (AgendaItem *part = start; part && !seen.contains(part); part = next(part)) {
        seen.insert(part);
        visit(part);
    }
}

} // namespace

// Tells the item when its copy of the incidence changes in place: a move
// writes new times into it, a drop adds to it.
class AgendaItem::IncidenceWatch : public Chronex::Incidence::IncidenceObserver
{
public:
    explicit IncidenceWatch(AgendaItem *item)
        : mItem(item)
    {
    }
    // Takes the observer off the incidence. incidence() hands the same object out, so it may
    // outlive this watch and would otherwise call a destroyed observer at its next change.
    ~IncidenceWatch() override { watch({}); }

    // Leaves the old incidence before taking the new one, so the watch is registered with one
    // incidence at most. A null pointer just stops watching; the shared pointer keeps a watched
    // incidence alive until then.
    void watch(const Chronex::Incidence::Ptr &incidence)
    {
        if (mIncidence) {
            mIncidence->unregisterObserver(this);
        }
        mIncidence = incidence;
        if (mIncidence) {
            mIncidence->registerObserver(this);
        }
    }

    void incidenceUpdated(Chronex::Incidence *) override { mItem->contentChanged(); }

private:
    AgendaItem *mItem;
    Chronex::Incidence::Ptr mIncidence;
};

// A null incidence gives an invalid item: it has no copy, no watch, no label and takes no drops,
// and the methods that read the incidence return early on mValid or rely on their caller having
// tested it.
AgendaItem::AgendaItem(EventView *eventView, const ViewCalendar::Ptr &calendar,
                       const Chronex::Incidence::Ptr &incidence, int itemPos, int itemCount,
                       const QDateTime &occurrence, bool isSelected, QWidget *parent)
    : QWidget(parent)
    , mEventView(eventView)
    , mCalendar(calendar)
    , mOccurrenceDateTime(occurrence)
    , mValid(!incidence.isNull())
    , mSelected(isSelected)
    , mItemPos(itemPos)
    , mItemCount(itemCount)
{
    // Stands before the test for validity, so that the first item made installs the factory
    // whether it is valid or not.
    static const AccessibleItemFactory accessibleFactory;
    if (!mValid) {
        return;
    }

    // The item works on a clone because the age may be written into the summary below, which must
    // not reach the incidence the caller holds.
    mIncidence = incidence->clone();

    // Without a start there is no year to count the age from.
    if ((markSet(*mIncidence, QByteArrayLiteral("BIRTHDAY")) || markSet(*mIncidence, QByteArrayLiteral("ANNIVERSARY")))
        && mIncidence->dtStart().isValid()) {
        // The age is the difference of the calendar years: a start in 1990 shown in 2024 gives 34
        // and "Name (34 years)". In the starting year the result is 0 and the summary stays as it
        // is.
        const int years = occurrence.toLocalTime().date().year() - mIncidence->dtStart().date().year();
        if (years > 0) {
            // The read-only mark is lifted only around the change of the summary. It is set
            // afterwards whatever it was before, so updateIcons() below sees such an item as
            // read-only.
            mIncidence->setReadOnly(false);
            mIncidence->setSummary(
                tali18ndp("liborvane6", "%2 (1 year)", "%2 (%1 years)", years, mIncidence->summary()),
                mIncidence->summaryIsRich());
            mIncidence->setReadOnly(true);
        }
    }

    // Taken after the age was added, so that the label carries it. The watch starts later still,
    // so the change of the summary above does not count as a new content revision.
    setLabelText(plainSummary(*mIncidence));
    mIncidenceWatch = std::make_unique<IncidenceWatch>(this);
    mIncidenceWatch->watch(mIncidence);

    // A resolve mask of 0 means that the palette has no roles of its own, so the shared request
    // can be set without losing one.
    if (palette().resolveMask() == 0) {
        setPalette(transparentWindowRequest());
    } else {
        // A palette that already holds roles of its own keeps them beside
        // the window.
        QPalette pal = palette();
        setTransparentWindow(&pal);
        setPalette(pal);
    }
    setMouseTracking(true);

    mResourceColor = QColor();
    updateIcons();
    setAcceptDrops(true);
}

AgendaItem::~AgendaItem() = default;

void AgendaItem::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // The item paints from its size at paint time and handles neither
        // moves nor resizes: the events Qt would send for the place it was
        // given while hidden would tell it nothing.
        setAttribute(Qt::WA_PendingMoveEvent, false);
        setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    QWidget::setVisible(visible);
}

// Shows a group of items with one parent. The parent of the first item stands for all of them, so
// items of different parents must not be mixed in one call.
void AgendaItem::showPlaced(const std::vector<AgendaItem *> &items)
{
    const QWidget *parent = items.empty() ? nullptr : items.front()->parentWidget();
    if (!parent || !parent->isVisible()) {
        // Under a hidden parent the items do not appear yet, so the plain show is enough and the
        // steps below would gain nothing.
        for (AgendaItem *item : items) {
            item->show();
        }
        return;
    }
    // Qt's show of a widget in a shown parent runs through more code than
    // the processor keeps at hand, so showing item after item fetches most
    // of it anew each time. What a show does first - the polish, and the
    // accessibility interface Qt looks up for every widget it shows - is
    // done for all items first, each step's code staying in the cache.
    for (AgendaItem *item : items) {
        item->ensurePolished();
    }
    for (AgendaItem *item : items) {
        QAccessible::queryAccessibleInterface(item);
    }
    for (AgendaItem *item : items) {
        // A widget shown in a shown parent posts itself a repaint, and each
        // post wakes the event loop, a system call per item with the glib
        // event loop. Items of a fill are shown while their grid holds its
        // repaints and repaints once after: the item marks its place dirty
        // at once instead, as a widget shown off screen does, which the hold
        // leaves to the grid's one repaint.
        item->setAttribute(Qt::WA_DontShowOnScreen);
        item->show();
        // The attribute must cover the show and nothing more. Showing under it also marks the
        // widget as mapped, so both are cleared and the item goes on as an ordinary child of the
        // grid.
        item->setAttribute(Qt::WA_DontShowOnScreen, false);
        item->setAttribute(Qt::WA_Mapped, false);
    }
}

// --- cells -------------------------------------------------------------------

int AgendaItem::cellXLeft() const
{
    return mCellXLeft;
}

int AgendaItem::cellXRight() const
{
    return mCellXRight;
}

int AgendaItem::cellYTop() const
{
    return mCellYTop;
}

int AgendaItem::cellYBottom() const
{
    return mCellYBottom;
}

int AgendaItem::cellHeight() const
{
    // Both cells are part of the item, hence the added one: rows 4 to 7 make a height of 4, and an
    // item in a single row has the height 1.
    return mCellYBottom - mCellYTop + 1;
}

int AgendaItem::cellWidth() const
{
    return mCellXRight - mCellXLeft + 1;
}

// Puts the item into one column: the right cell is set to X too. An item spanning several columns
// needs setCellXRight() after this call, not before, as resetMove() does it.
void AgendaItem::setCellXY(int X, int YTop, int YBottom)
{
    mCellXLeft = X;
    mCellYTop = YTop;
    mCellYBottom = YBottom;
}

void AgendaItem::setCellY(int YTop, int YBottom)
{
    mCellYTop = YTop;
    mCellYBottom = YBottom;
}

void AgendaItem::setCellX(int XLeft, int XRight)
{
    mCellXLeft = XLeft;
    mCellXRight = XRight;
}

void AgendaItem::setCellXRight(int XRight)
{
    mCellXRight = XRight;
}

// Shifts the cells without testing them against the grid; keeping the item inside it is left to
// the caller.
void AgendaItem::moveRelative(int dx, int dy)
{
    mCellXLeft += dx;
    mCellXRight += dx;
    mCellYTop += dy;
    mCellYBottom += dy;
}

// Moves the top edge by dy, at most down to the bottom cell: with rows 4 to 6 and dy 5 the top
// becomes 6, leaving one row. With allowOverLimit it becomes 9, below the bottom, and cellHeight()
// gives -2 until the bottom follows.
void AgendaItem::expandTop(int dy, bool allowOverLimit)
{
    int newTop = mCellYTop + dy;
    if (!allowOverLimit) {
        newTop = std::min(newTop, mCellYBottom);
    }
    mCellYTop = newTop;
}

// The bottom cannot pass above the top: with rows 4 to 6 and dy -5 it stops at 4, so one row
// remains.
void AgendaItem::expandBottom(int dy)
{
    mCellYBottom = std::max(mCellYBottom + dy, mCellYTop);
}

void AgendaItem::expandLeft(int dx)
{
    mCellXLeft = std::min(mCellXLeft + dx, mCellXRight);
}

void AgendaItem::expandRight(int dx)
{
    mCellXRight = std::max(mCellXRight + dx, mCellXLeft);
}

// The cells are inclusive, so sharing one is enough: in the same column, rows 2 to 4 and 4 to 6
// overlap, 2 to 4 and 5 to 6 do not. Null, or a cell item of another class, overlaps nothing.
bool AgendaItem::overlaps(Brisco::CellItem *o) const
{
    const auto *other = dynamic_cast<const AgendaItem *>(o);
    if (!other) {
        return false;
    }
    return !(other->mCellXRight < mCellXLeft || mCellXRight < other->mCellXLeft || other->mCellYBottom < mCellYTop
             || mCellYBottom < other->mCellYTop);
}

QString AgendaItem::label() const
{
    return mLabelText;
}

// --- chain of day parts --------------------------------------------------

bool AgendaItem::isMultiItem() const
{
    return mMultiItemInfo != nullptr;
}

// Null for an item without a chain and also for the first part of one; isMultiItem() tells the two
// apart. Code that needs the first part therefore falls back to the item itself when this is null.
AgendaItem::QPtr AgendaItem::firstMultiItem() const
{
    return mMultiItemInfo ? mMultiItemInfo->mFirstMultiItem : QPtr();
}

AgendaItem::QPtr AgendaItem::prevMultiItem() const
{
    return mMultiItemInfo ? mMultiItemInfo->mPrevMultiItem : QPtr();
}

AgendaItem::QPtr AgendaItem::nextMultiItem() const
{
    return mMultiItemInfo ? mMultiItemInfo->mNextMultiItem : QPtr();
}

AgendaItem::QPtr AgendaItem::lastMultiItem() const
{
    return mMultiItemInfo ? mMultiItemInfo->mLastMultiItem : QPtr();
}

// Sets this part's four links and touches no neighbour, so the caller has to keep both sides of a
// link in step. In a chain the first part has null first and previous links, the last part null
// next and last links. Four null links still leave a record behind, and isMultiItem() stays true.
void AgendaItem::setMultiItem(const QPtr &first, const QPtr &prev, const QPtr &next, const QPtr &last)
{
    if (!mMultiItemInfo) {
        mMultiItemInfo = std::make_unique<MultiItemInfo>();
    }
    mMultiItemInfo->mFirstMultiItem = first;
    mMultiItemInfo->mPrevMultiItem = prev;
    mMultiItemInfo->mNextMultiItem = next;
    mMultiItemInfo->mLastMultiItem = last;
}

MultiItemInfo *AgendaItem::moveInfo() const
{
    return mStartMoveInfo.get();
}

// Puts part in front of the whole chain, whichever part this is called on. For a chain A, B and a
// new P, P gets A as next and B as last, A gets P as first and previous, and B has only its first
// link changed. A single item counts as a chain of one and becomes the last part.
AgendaItem::QPtr AgendaItem::prependMoveItem(const QPtr &part)
{
    if (!part) {
        return nullptr;
    }
    const QPtr first = firstMultiItem() ? firstMultiItem() : QPtr(this);
    const QPtr last = lastMultiItem() ? lastMultiItem() : QPtr(this);

    part->setMultiItem(nullptr, nullptr, first, last);
    first->setMultiItem(part, part, first->nextMultiItem(), first->lastMultiItem());
    walk(
        first->nextMultiItem(), [](AgendaItem *p) { return p->nextMultiItem().data(); },
        [&part](AgendaItem *p) { p->setMultiItem(part, p->prevMultiItem(), p->nextMultiItem(), p->lastMultiItem()); });

    // During a move the new part takes over this item's saved start, with the saved links fitted
    // to its place in front. A part that already has a saved start keeps it.
    if (mStartMoveInfo && !part->mStartMoveInfo) {
        part->mStartMoveInfo = std::make_unique<MultiItemInfo>(*mStartMoveInfo);
        part->mStartMoveInfo->mPrevMultiItem = nullptr;
        part->mStartMoveInfo->mNextMultiItem = first;
    }
    // The old first part remembers the new one in its saved links. resetMove() follows them from
    // there to find the parts to be taken away.
    if (first->mStartMoveInfo) {
        first->mStartMoveInfo->mPrevMultiItem = part;
    }
    return part;
}

// Puts part behind the whole chain, whichever part this is called on: the new part points back at
// the old last one, and the parts before it name it as their last.
AgendaItem::QPtr AgendaItem::appendMoveItem(const QPtr &part)
{
    if (!part) {
        return nullptr;
    }
    const QPtr first = firstMultiItem() ? firstMultiItem() : QPtr(this);
    const QPtr last = lastMultiItem() ? lastMultiItem() : QPtr(this);

    part->setMultiItem(first, last, nullptr, nullptr);
    walk(
        first, [](AgendaItem *p) { return p->nextMultiItem().data(); },
        [&part](AgendaItem *p) { p->setMultiItem(p->firstMultiItem(), p->prevMultiItem(), p->nextMultiItem(), part); });
    // The old last part is joined to the new one only after the walk. Joined earlier, the walk
    // would run on into part and give it itself as last link, where the end of a chain must have
    // null.
    last->setMultiItem(last->firstMultiItem(), last->prevMultiItem(), part, part);

    if (mStartMoveInfo && !part->mStartMoveInfo) {
        part->mStartMoveInfo = std::make_unique<MultiItemInfo>(*mStartMoveInfo);
        part->mStartMoveInfo->mPrevMultiItem = last;
        part->mStartMoveInfo->mNextMultiItem = nullptr;
    }
    if (last->mStartMoveInfo) {
        last->mStartMoveInfo->mNextMultiItem = part;
    }
    return part;
}

// Takes part out of the chain this item belongs to and joins its neighbours. The walk below skips
// part itself, so its saved start stays, and the saved links of the new end part still lead to it:
// that is how endMove() finds parts that dropped off.
AgendaItem::QPtr AgendaItem::removeMoveItem(const QPtr &part)
{
    if (!isMultiItem()) {
        return part;
    }
    QPtr first = firstMultiItem() ? firstMultiItem() : QPtr(this);
    QPtr last = lastMultiItem() ? lastMultiItem() : QPtr(this);
    if (first == part) {
        first = first->nextMultiItem();
        if (first) {
            first->setMultiItem(nullptr, nullptr, first->nextMultiItem(), first->lastMultiItem());
        }
    }
    if (last == part) {
        last = last->prevMultiItem();
        if (last) {
            last->setMultiItem(last->firstMultiItem(), last->prevMultiItem(), nullptr, nullptr);
        }
    }
    if (first == last) {
        mMultiItemInfo.reset();
        return part;
    }

    // Gives the remaining parts their links anew. For A, B, C without B, A's next link changes
    // from B to C and C's previous link from B to A; the ends get null for the first or last link
    // that would name themselves.
    walk(
        first, [](AgendaItem *p) { return p->nextMultiItem().data(); },
        [&](AgendaItem *p) {
            QPtr next = p->nextMultiItem();
            QPtr prev = p->prevMultiItem();
            if (part && next == part) {
                next = part->nextMultiItem();
            }
            if (part && prev == part) {
                prev = part->prevMultiItem();
            }
            if (prev == part) {
                prev = nullptr;
            }
            if (next == part) {
                next = nullptr;
            }
            p->setMultiItem(p == first ? QPtr() : first, prev, next, p == last ? QPtr() : last);
        });
    return part;
}

// Takes this item itself out of its chain and returns false when it had none. Without B, a chain
// A, B, C has A followed by C; without A, B becomes the first part and its previous link becomes
// null.
bool AgendaItem::dissociateFromMultiItem()
{
    if (!isMultiItem()) {
        return false;
    }
    const QPtr self(this);
    const QPtr prev = prevMultiItem();
    const QPtr next = nextMultiItem();
    // The parts left behind keep one consistent chain: its first part has a
    // null first link and its last part a null last link, as everywhere else.
    const QPtr newFirst = (firstMultiItem() && firstMultiItem() != self) ? firstMultiItem() : next;
    const QPtr newLast = (lastMultiItem() && lastMultiItem() != self) ? lastMultiItem() : prev;
    // The links needed below were read before this, since the record that holds them goes here.
    mMultiItemInfo.reset();

    walk(
        newFirst, [](AgendaItem *p) { return p->nextMultiItem().data(); },
        [&](AgendaItem *p) {
            QPtr pPrev = p->prevMultiItem();
            QPtr pNext = p->nextMultiItem();
            if (pPrev == self) {
                pPrev = prev;
            }
            if (pNext == self) {
                pNext = next;
            }
            p->setMultiItem(p == newFirst ? QPtr() : newFirst, pPrev, pNext, p == newLast ? QPtr() : newLast);
        });
    return true;
}

// Saves cells and links for the whole chain, whichever part is held, and replaces records of an
// earlier move. A saved record also marks the item as moving: moveInfo() is then not null and the
// texts show the times of the current rows.
void AgendaItem::startMove()
{
    AgendaItem *first = firstMultiItem() ? firstMultiItem().data() : this;
    walk(
        first, [](AgendaItem *p) { return p->nextMultiItem().data(); },
        [](AgendaItem *p) {
            auto info = std::make_unique<MultiItemInfo>();
            info->mStartCellXLeft = p->mCellXLeft;
            info->mStartCellXRight = p->mCellXRight;
            info->mStartCellYTop = p->mCellYTop;
            info->mStartCellYBottom = p->mCellYBottom;
            if (p->mMultiItemInfo) {
                info->mFirstMultiItem = p->mMultiItemInfo->mFirstMultiItem;
                info->mPrevMultiItem = p->mMultiItemInfo->mPrevMultiItem;
                info->mNextMultiItem = p->mMultiItemInfo->mNextMultiItem;
                info->mLastMultiItem = p->mMultiItemInfo->mLastMultiItem;
            }
            p->mStartMoveInfo = std::move(info);
        });
}

// Undoes a move: the parts present at its start get back their cells and links, and those added
// since are announced for removal. Without a saved start it does nothing. The signals come from
// this item, even for other parts, so its receiver handles the whole chain.
void AgendaItem::resetMove()
{
    if (!mStartMoveInfo) {
        return;
    }
    // The saved first link is used, as the present chain may begin with a part that was only added
    // during the move.
    AgendaItem *first = mStartMoveInfo->mFirstMultiItem ? mStartMoveInfo->mFirstMultiItem.data() : this;
    const auto savedPrev = [](AgendaItem *p) {
        return p->mStartMoveInfo ? p->mStartMoveInfo->mPrevMultiItem.data() : nullptr;
    };
    const auto savedNext = [](AgendaItem *p) {
        return p->mStartMoveInfo ? p->mStartMoveInfo->mNextMultiItem.data() : nullptr;
    };
    const auto announceRemoval = [this](AgendaItem *p) { Q_EMIT removeAgendaItem(QPtr(p)); };

    walk(
        first, [](AgendaItem *p) { return p->nextMultiItem().data(); },
        [&](AgendaItem *part) {
            // Moving the record out ends the move for this part, so a second call finds nothing
            // left to undo.
            if (const std::unique_ptr<MultiItemInfo> saved = std::move(part->mStartMoveInfo)) {
                // This sets both column cells to the left one, so the saved right cell has to
                // follow.
                part->setCellXY(saved->mStartCellXLeft, saved->mStartCellYTop, saved->mStartCellYBottom);
                part->setCellXRight(saved->mStartCellXRight);
                const bool wasLinked =
                    saved->mFirstMultiItem || saved->mPrevMultiItem || saved->mNextMultiItem || saved->mLastMultiItem;
                // A part that lost its chain record during the move (it was
                // taken out of a chain that then had one part left) gets it back.
                if (part->mMultiItemInfo || wasLinked) {
                    // The saved links come back before the walk asks for the next part, so it goes
                    // along the old chain and not the one the move left.
                    part->setMultiItem(saved->mFirstMultiItem, saved->mPrevMultiItem, saved->mNextMultiItem,
                                       saved->mLastMultiItem);
                    // A null saved first link means that this part was the first when the move
                    // began. What now hangs on its saved previous link was put in front since.
                    if (!saved->mFirstMultiItem) {
                        // Parts put in front of the first part during the move.
                        walk(saved->mPrevMultiItem.data(), savedPrev, announceRemoval);
                        part->mMultiItemInfo->mFirstMultiItem = nullptr;
                        part->mMultiItemInfo->mPrevMultiItem = nullptr;
                    }
                    if (!saved->mLastMultiItem) {
                        walk(saved->mNextMultiItem.data(), savedNext, announceRemoval);
                        part->mMultiItemInfo->mNextMultiItem = nullptr;
                        part->mMultiItemInfo->mLastMultiItem = nullptr;
                    }
                    // The item was a single one when the move began, so its chain record goes and
                    // isMultiItem() is false again.
                    if (!saved->mFirstMultiItem && !saved->mLastMultiItem) {
                        part->mMultiItemInfo.reset();
                    }
                }
            }
            Q_EMIT showAgendaItem(QPtr(part));
        });
}

// Accepts a move: cells and links stay as they are, parts that dropped off either end are
// announced for removal, and the saved starts are discarded. After it resetMove() has nothing to
// go back to.
void AgendaItem::endMove()
{
    AgendaItem *first = firstMultiItem() ? firstMultiItem().data() : this;
    const auto announceRemoval = [this](AgendaItem *p) { Q_EMIT removeAgendaItem(QPtr(p)); };
    const auto savedPrev = [](AgendaItem *p) {
        return p->mStartMoveInfo ? p->mStartMoveInfo->mPrevMultiItem.data() : nullptr;
    };
    const auto savedNext = [](AgendaItem *p) {
        return p->mStartMoveInfo ? p->mStartMoveInfo->mNextMultiItem.data() : nullptr;
    };

    QSet<AgendaItem *> seen;
    // Stops at a part without a saved start, so a call outside a move does nothing. For a chain A,
    // B, C that lost A, B is now the first part and its saved previous link still names A, which
    // is announced.
    for (AgendaItem *part = first; part && part->mStartMoveInfo && !seen.contains(part); part = part->nextMultiItem()) {
        seen.insert(part);
        const bool isFirst = !part->firstMultiItem() || part->firstMultiItem() == part;
        const bool isLast = !part->lastMultiItem() || part->lastMultiItem() == part;
        if (isFirst) {
            // Parts that fell off the front during the move.
            walk(part->mStartMoveInfo->mPrevMultiItem.data(), savedPrev, announceRemoval);
        }
        if (isLast) {
            walk(part->mStartMoveInfo->mNextMultiItem.data(), savedNext, announceRemoval);
        }
        part->mStartMoveInfo.reset();
    }
}

// --- incidence and state -------------------------------------------------

Chronex::Incidence::Ptr AgendaItem::incidence() const
{
    return mIncidence;
}

// Shares the given incidence where the constructor clones it, so changes made through either
// pointer show here. Null makes the item invalid but leaves the old incidence in place; the return
// value tells whether the item is valid now.
bool AgendaItem::setIncidence(const Chronex::Incidence::Ptr &incidence)
{
    mValid = false;
    if (incidence) {
        mValid = true;
        mIncidence = incidence;
        if (!mIncidenceWatch) {
            mIncidenceWatch = std::make_unique<IncidenceWatch>(this);
        }
        mIncidenceWatch->watch(mIncidence);
        // Exchanging the pointer notifies no observer, so the revision has to be raised by hand.
        contentChanged();
        setLabelText(plainSummary(*mIncidence));
        updateIcons();
    }
    return mValid;
}

QDateTime AgendaItem::occurrenceDateTime() const
{
    return mOccurrenceDateTime;
}

void AgendaItem::setOccurrenceDateTime(const QDateTime &occurrence)
{
    mOccurrenceDateTime = occurrence;
    contentChanged();
}

// The revision is part of the key of the laid out texts, so the next paint lays them out anew. No
// repaint is asked for here; a caller that needs one calls update().
void AgendaItem::contentChanged()
{
    ++mContentRevision;
}

QDate AgendaItem::occurrenceDate() const
{
    // The day is that of the local time: 23:30 UTC on the 1st belongs to the 2nd in a zone two
    // hours ahead.
    return mOccurrenceDateTime.toLocalTime().date();
}

bool AgendaItem::isValid() const
{
    return mValid;
}

bool AgendaItem::isSelected() const
{
    return mSelected;
}

QColor AgendaItem::resourceColor() const
{
    return mResourceColor;
}

void AgendaItem::setResourceColor(const QColor &color)
{
    mResourceColor = color;
}

// The label is itself part of the texts' key, so it needs no new content revision.
void AgendaItem::setLabelText(const QString &text)
{
    mLabelText = text;
}

int AgendaItem::itemPos() const
{
    return mItemPos;
}

int AgendaItem::itemCount() const
{
    return mItemCount;
}

// Moves conflicts still waiting in a shared table into the item's own list and lets go of the
// table. The range excludes its end: begin 3 and end 6 take the entries 3, 4 and 5, each an index
// into the table's items. What reads or extends the list calls this first.
void AgendaItem::takePendingConflicts() const
{
    if (!mPendingConflicts) {
        return;
    }
    const std::shared_ptr<const AgendaConflictTable> table = std::move(mPendingConflicts);
    mPendingConflicts.reset();
    mConflictItems.reserve(mConflictItems.size() + (mPendingEnd - mPendingBegin));
    for (int i = mPendingBegin; i < mPendingEnd; ++i) {
        mConflictItems.append(table->items[size_t(table->entries[size_t(i)])]);
    }
}

const QList<AgendaItem::QPtr> &AgendaItem::conflictItems() const
{
    takePendingConflicts();
    return mConflictItems;
}

// Replaces the item's list, dropping conflicts still pending, and enters the item in the list of
// each neighbour, so that both sides know of the overlap. Null entries stay in the list but are
// passed over here.
void AgendaItem::setConflictItems(const QList<QPtr> &items)
{
    mPendingConflicts.reset();
    mConflictItems = items;
    // An item that was never put in any list cannot be in a neighbour's
    // one, which spares a scan per neighbour of a newly placed item.
    const bool listedBefore = mListedAsConflict;
    const QPtr self(this);
    for (const QPtr &item : items) {
        if (!item) {
            continue;
        }
        item->mListedAsConflict = true;
        if (listedBefore) {
            item->addConflictItem(self);
        } else {
            // The neighbour's pending conflicts are taken over first, so that this item comes
            // after them in its list.
            item->takePendingConflicts();
            item->mConflictItems.append(self);
            mListedAsConflict = true;
        }
    }
}

// Adds to this item's list alone and leaves the other item's list as it is. Pending conflicts are
// taken over first, since otherwise the test for duplicates would miss them.
void AgendaItem::addConflictItem(const QPtr &item)
{
    takePendingConflicts();
    // An item that is in no list cannot be in this one, so the search is made only for those
    // listed before. Null has no such mark and is searched for each time, so it is not added
    // twice.
    if ((!item || item->mListedAsConflict) && mConflictItems.contains(item)) {
        return;
    }
    mConflictItems.append(item);
    if (item) {
        item->mListedAsConflict = true;
    }
}

bool AgendaItem::hasAlarm() const
{
    return mIconAlarm;
}

bool AgendaItem::isRecurring() const
{
    return mIconRecur;
}

bool AgendaItem::isReadOnly() const
{
    return mIconReadonly;
}

bool AgendaItem::needsReply() const
{
    return mIconReply;
}

bool AgendaItem::isAttending() const
{
    return mIconGroup;
}

bool AgendaItem::isTentative() const
{
    return mIconGroupTent;
}

bool AgendaItem::isOrganizer() const
{
    return mIconOrganizer;
}

bool AgendaItem::isSpecialEvent() const
{
    return mSpecialEvent;
}

// Reads the flags for the status icons from the incidence and asks for a repaint. It has to run
// again after changes to read-only state, recurrence, alarms or attendees, as a paint uses the
// flags found here.
void AgendaItem::updateIcons()
{
    if (!mValid) {
        return;
    }
    mIconReadonly = mIncidence->isReadOnly();
    mIconRecur = mIncidence->recurs() || mIncidence->hasRecurrenceId();
    mIconAlarm = mIncidence->hasEnabledAlarms();

    if (mIncidence->attendeeCount() > 1) {
        const QSharedPointer<Brisco::TalCalPrefs> me = mEventView ? mEventView->talCalPreferences() : nullptr;
        // One of the four flags is set below, in order of precedence: organizer, then a reply
        // asked for, then tentative, else plain attendance.
        mIconReply = mIconGroup = mIconGroupTent = mIconOrganizer = false;
        if (me && me->thatIsMe(mIncidence->organizer().email())) {
            mIconOrganizer = true;
        } else {
            const QStringList myAddresses = me ? me->allEmails() : QStringList();
            // Without preferences or addresses of the user no attendee can be matched; the null
            // attendee then leads to the plain group icon.
            const Chronex::Attendee attendee =
                myAddresses.isEmpty() ? Chronex::Attendee() : mIncidence->attendeeByMails(myAddresses);
            if (attendee.isNull()) {
                mIconGroup = true;
            } else if (attendee.status() == Chronex::Attendee::NeedsAction && attendee.RSVP()) {
                mIconReply = true;
            } else if (attendee.status() == Chronex::Attendee::Tentative) {
                mIconGroupTent = true;
            } else {
                mIconGroup = true;
            }
        }
    }
    update();
}

void AgendaItem::select(bool selected)
{
    if (mSelected != selected) {
        mSelected = selected;
        update();
    }
}

// --- tool tips, filters, drops ---------------------------------------------

bool AgendaItem::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QSharedPointer<Prefs> prefs = mEventView ? mEventView->preferences() : nullptr;
        // With tool tips switched off the event counts as handled and does not reach QWidget.
        if (!prefs || !prefs->enableToolTips()) {
            return true;
        }
        if (mValid) {
            const auto *helpEvent = static_cast<QHelpEvent *>(event);
            const QString source = mCalendar ? mCalendar->displayName(mIncidence) : QString();
            QToolTip::showText(helpEvent->globalPos(),
                               Ferrin::IncidenceFormatter::toolTipStr(source, mIncidence, occurrenceDate(), true),
                               this);
        }
    }
    return QWidget::event(event);
}

bool AgendaItem::eventFilter(QObject *watched, QEvent *event)
{
    // Whatever the item watches keeps all its events: swallowing paint
    // events here would leave the watched widget unpainted.
    return QWidget::eventFilter(watched, event);
}

void AgendaItem::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *md = event->mimeData();
    // Calendar data is tested first because it may also come with text, and the test for text
    // below would then accept it. Ignoring it leaves the drag to the widgets beneath the item.
    if (!mValid || !md || Ferrin::ICalDrag::canDecode(md) || Ferrin::VCalDrag::canDecode(md)) {
        event->ignore();
        return;
    }
    if (Pellum::VCardDrag::canDecode(md) || md->hasText()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Text that begins with "file:" becomes an attachment; otherwise dropped contacts become
// attendees. The contacts are collected and passed on together, so several of them make one change
// of the stored incidence.
void AgendaItem::dropEvent(QDropEvent *event)
{
    if (!mValid) {
        return;
    }
    const QMimeData *md = event->mimeData();
    if (!md) {
        return;
    }
    const QString text = md->text();
    if (md->hasText() && text.startsWith(QLatin1String("file:"))) {
        addAttachment(text);
        return;
    }
    Pellum::Addressee::List contacts;
    if (Pellum::VCardDrag::fromMimeData(md, contacts)) {
        QStringList attendees;
        for (const Pellum::Addressee &contact : std::as_const(contacts)) {
            const QString address = contact.fullEmail();
            // A contact without a mail address is still added, by name.
            attendees.append(address.isEmpty() ? contact.realName() : address);
        }
        addAttendees(attendees);
    }
}

void AgendaItem::addAttendee(const QString &newAttendee)
{
    addAttendees({newAttendee});
}

// Splits the texts into names and addresses, stores them in one change and then tells the user
// about each. Texts that give neither are left out, and when none remains nothing is written.
void AgendaItem::addAttendees(const QStringList &newAttendees)
{
    if (!mValid) {
        return;
    }
    struct Added {
        QString name;
        QString email;
    };
    QList<Added> added;
    for (const QString &text : newAttendees) {
        Added a;
        TalEmailAddress::extractEmailAddressAndName(text, a.email, a.name);
        if (!a.name.isEmpty() || !a.email.isEmpty()) {
            added.append(a);
        }
    }
    if (added.isEmpty()) {
        return;
    }
    // writeThrough() runs this function twice, on the stored incidence and on the item's copy, so
    // it must not use up what it captured.
    const bool stored = writeThrough([&added](Chronex::Incidence &incidence) {
        for (const Added &a : std::as_const(added)) {
            incidence.addAttendee(Chronex::Attendee(a.name, a.email, false, Chronex::Attendee::None,
                                                    Chronex::Attendee::ReqParticipant, QString()),
                                  true);
        }
    });
    // The user is told only after the change was taken, so a refused one shows no message.
    if (!stored) {
        return;
    }
    for (const Added &a : std::as_const(added)) {
        TalMessageBox::information(this,
                                   tali18nd("liborvane6", "Attendee \"%1\" added to the calendar item \"%2\"",
                                            TalEmailAddress::normalizedAddress(a.name, a.email), mLabelText),
                                   tali18ndc("liborvane6", "@title:window", "Attendee added"),
                                   QStringLiteral("AttendeeDroppedAdded"));
    }
}

void AgendaItem::addAttachment(const QString &uri)
{
    writeThrough(
        [&uri](Chronex::Incidence &incidence) { incidence.addAttachment(Chronex::Attachment(uri, QString())); });
}

// A drop changes the stored incidence, not only what this item shows: the
// item's copy is replaced at the next refill, and a change kept only there
// would be lost while the user was told it was made.
bool AgendaItem::writeThrough(const std::function<void(Chronex::Incidence &)> &change)
{
    Aurex::IncidenceChanger *changer = mEventView ? mEventView->changer() : nullptr;
    if (!changer) {
        qCWarning(calendarViewLog) << "No incidence changer: the drop on" << mLabelText << "is not stored";
        return false;
    }
    // The item that holds the stored incidence can be had only from a calendar over several
    // sources. With any other calendar the item stays invalid and the drop ends at the warning
    // below.
    const auto multi = mCalendar.dynamicCast<MultiViewCalendar>();
    Aurex::Item item = multi ? multi->item(mIncidence) : Aurex::Item();
    const Chronex::Incidence::Ptr stored = item.isValid() ? item.payload() : Chronex::Incidence::Ptr();
    if (!stored) {
        qCWarning(calendarViewLog) << "No stored item for" << mLabelText << ": the drop is not stored";
        return false;
    }
    // The change goes into a clone, so that the unchanged incidence is still there to be handed to
    // the changer as the original.
    const Chronex::Incidence::Ptr changed = stored->clone();
    change(*changed);
    item.setPayload(changed);
    if (changer->modifyIncidence(item, stored, this) == -1) {
        qCWarning(calendarViewLog) << "The change of" << mLabelText << "was refused:" << changer->lastErrorString();
        return false;
    }
    // Done only after the changer took the change, so a refused drop leaves the item showing what
    // is stored. The incidence's observer then raises the content revision.
    change(*mIncidence);
    update();
    return true;
}

// --- painting ----------------------------------------------------------------

Colors AgendaItem::colors() const
{
    const QSharedPointer<Prefs> prefs = mEventView->preferences();
    const QStringList categories = mIncidence->categories();
    const QColor tagColor = categories.isEmpty() ? QColor() : Aurex::TagCache::instance()->tagColor(categories.first());
    TodoState todo;
    if (const auto t = mIncidence.dynamicCast<Chronex::Todo>()) {
        todo.isTodo = true;
        todo.useCategoryColors = prefs->todosUseCategoryColors();
        todo.overdue = t->isOverdue();
        todo.completed = t->isCompleted();
        todo.due = t->dtDue().toLocalTime().date();
        todo.occurrence = occurrenceDate();
        todo.today = TalClock::today();
        todo.overdueColor = prefs->todoOverdueColor();
        todo.dueTodayColor = prefs->todoDueTodayColor();
    }
    return itemColors(prefs->agendaViewColors(), tagColor, mResourceColor,
                      Brisco::TalCalPrefs::instance()->unsetCategoryColor(), mSelected, todo);
}

// Draws the item's box or the band of its headline, with the top and bottom corners rounded as
// asked. The painter's state is saved and restored, so the pen, brush and antialiasing set here do
// not reach the caller.
void AgendaItem::drawRoundedRect(QPainter *p, QRect rect, bool selected, const QColor &bgColor,
                                 const QColor &frameColor, bool frame, bool roundTop, bool roundBottom)
{
    if (!mValid) {
        return;
    }
    const QPainterPath path = roundedBoxPath(rect, roundTop, roundBottom);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(QBrush(frameColor), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(bgColor);
    p->drawPath(path);
    // Without a frame the shape is drawn a second time with a darker, partly transparent tone of
    // the same colour over it, which sets the headline band off from the box.
    if (!frame) {
        QColor overlay = bgColor.darker(250);
        overlay.setAlpha(bandOverlayAlpha(selected));
        p->setBrush(QBrush(overlay, Qt::SolidPattern));
        p->drawPath(path);
    }
    p->restore();
}

static IconState specialEventState(const Chronex::Incidence &incidence, bool specialEvent)
{
    IconState state;
    state.anniversary = markSet(incidence, "ANNIVERSARY");
    state.birthday = markSet(incidence, "BIRTHDAY");
    state.specialEvent = specialEvent;
    return state;
}

// Draws the icons side by side and moves the caller's x past them: from x 6, two icons of 16
// pixels with ft 1 leave x at 40, where the text begins. A null pixmap is not drawn but still adds
// ft.
static void drawIconRow(QPainter *p, int &x, int y, int ft, const QList<QPixmap> &row)
{
    for (const QPixmap &pixmap : row) {
        if (!pixmap.isNull()) {
            p->drawPixmap(x, y, pixmap);
        }
        x += pixmap.width() + ft;
    }
}

// Must add up the same steps as drawIconRow(), because layOutTexts() places the texts by this
// width: two icons of 16 pixels with ft 1 give 34.
static int iconRowWidth(const QList<QPixmap> &row, int ft)
{
    int width = 0;
    for (const QPixmap &pixmap : row) {
        width += pixmap.width() + ft;
    }
    return width;
}

// Gathers the pictures for one paint. A narrow item gets the event icons alone; a wider one gets
// those of the preferences, or an empty row when icons are switched off.
QList<QPixmap> AgendaItem::iconRow(bool narrow)
{
    IconState state = specialEventState(*mIncidence, mSpecialEvent);
    QList<IconEntry> entries;
    if (narrow) {
        entries = eventIcons(state);
    } else {
        const QSharedPointer<Prefs> prefs = mEventView ? mEventView->preferences() : nullptr;
        if (!prefs || !prefs->enableAgendaItemIcons()) {
            return {};
        }
        if (prefs->agendaViewIcons().contains(CalendarIcon) && mCalendar) {
            state.calendarIcon = mCalendar->iconForIncidence(mIncidence);
        }
        state.isTodo = mIncidence->type() == Chronex::Incidence::TypeTodo;
        if (state.isTodo) {
            state.todoIcon = mIncidence->iconName(mOccurrenceDateTime.toLocalTime());
        }
        state.recurring = mIconRecur;
        state.alarm = mIconAlarm;
        state.readOnly = mIconReadonly;
        state.reply = mIconReply;
        state.attending = mIconGroup;
        state.tentative = mIconGroupTent;
        state.organizer = mIconOrganizer;
        entries = icons(true, prefs->agendaViewIcons(), state);
    }
    // Kept from the icon state, so isSpecialEvent() answers by the last row that was built to its
    // end.
    mSpecialEvent = state.specialEvent;
    QList<QPixmap> row;
    row.reserve(entries.size());
    for (const IconEntry &entry : std::as_const(entries)) {
        // Status icons come from the shared pictures; the other kinds are looked up by name.
        row.append(isStatusIcon(entry.kind) ? statusPicture(entry.kind) : smallThemedIcon(entry.name));
    }
    return row;
}

QRect AgendaItem::visibleSpan() const
{
    // The ancestors' rectangles only: siblings never cover an item's
    // texts, and walking them for every item made a full paint quadratic.
    // A hidden item has nothing in view (and is laid out over its width).
    if (!isVisible()) {
        return {};
    }
    QRect span = rect();
    QPoint offset;
    // Adds up the positions on the way to the window and cuts the span by each ancestor's
    // rectangle, moved into the item's coordinates. An item 300 wide at x -50 in a parent 200 wide
    // keeps 50 to 249.
    for (const QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        span &= w->parentWidget()->rect().translated(-offset);
    }
    return span;
}

// Works out where each text goes and stores it in mTexts for later paints. Whatever it reads
// besides the key, such as the incidence or the occurrence, has to raise the content revision when
// it changes, or a paint would go on using old texts.
void AgendaItem::layOutTexts(const AgendaItemTextsKey &key, const QFontMetrics &fm)
{
    auto texts = std::make_unique<AgendaItemTexts>();
    AgendaItemTexts &t = *texts;
    t.key = key;
    const int W = key.size.width();
    const int H = key.size.height();

    // Stored before it is filled so that the early returns below leave a complete result too; t
    // stays good, as the object itself does not move.
    mTexts = std::move(texts);
    if (isNarrow(W)) {
        t.layout = Layout::Narrow;
        return;
    }

    // The label is cut before it is measured, so that a very long one does not cost a full layout
    // for text that finds no room.
    const qsizetype shownLength = shownTextLength(W, H, fm.lineSpacing());
    const QString labelText = key.label.left(shownLength);
    const int L = fm.boundingRect(labelText).height();

    // The wrapped label and the headline are measured only for the layouts
    // that ask for them: in a crowded week most items are too small for
    // either, and wrapping a label into a sliver of a column is the dearest
    // part of laying out.
    TalWordWrap label;
    TimeTexts times;
    int T = 0;
    int Hh = 0;
    if (!isOneLine(H, L)) {
        times = timeTexts(*mIncidence, key.role, mOccurrenceDateTime);
        if (key.moving) {
            // While moving, the times come from the rows and not from the incidence, which has not
            // changed yet. The bottom row belongs to the item, so it ends where the next row
            // starts: rows 4 to 7 end at the start of row 8. Past the last row of the day the end
            // is midnight.
            times =
                movingTimeTexts(*mIncidence, key.role, AgendaViewRules::rowToTime(key.top, AgendaGeometry::TimedRows),
                                key.bottom + 1 >= AgendaGeometry::TimedRows
                                    ? QTime(0, 0)
                                    : AgendaViewRules::rowToTime(key.bottom + 1, AgendaGeometry::TimedRows));
        }
        label = TalWordWrap::formatText(fm, QRect(0, 0, W - 12, -1), 0, labelText, -1);
        T = label.boundingRect().height();
        Hh = fm.boundingRect(times.timeText).height();
        for (Icon kind :
             {Icon::Reminder, Icon::Recurring, Icon::ReadOnly, Icon::Reply, Icon::Attending, Icon::Organizer}) {
            Hh = std::max(Hh, statusPicture(kind).height());
        }
    }
    t.headlineHeight = Hh;
    t.layout = chooseLayout(W, H, L, T, Hh, key.middlePart);

    const bool allDay = mIncidence->allDay();
    const int Vl = key.visibleLeft;
    const int Vr = key.visibleRight;
    t.bodyX = allDay ? Vl + 6 : 6;
    const int x = t.bodyX + key.iconsWidth;
    // What is left for a line beside the icons: a timed item 100 wide with 34 pixels of icons has
    // x at 40 and 54 pixels of text. An all-day item measures to the right edge of its visible
    // part instead.
    const int available = (allDay ? Vr : W) - x - 6;
    t.textWidth = available;

    if (t.layout == Layout::OneLine || t.layout == Layout::NoHeadline) {
        const QString text = summaryWithTimes(labelText, *mIncidence, mOccurrenceDateTime);
        if (t.layout == Layout::OneLine) {
            t.iconsY = halfRounded(H - 16);
            t.text = TalWordWrap::formatLine(fm, text);
            // The y of a single line is its baseline, so the ascent is added to the space above: H
            // 20 and L 14 put it 3 pixels below the ascent.
            t.textY = fm.ascent() + (H - L) / 2;
        } else {
            t.iconsY = 6;
            t.text = TalWordWrap::formatText(fm, QRect(0, 0, available, H - 12), 0, text, -1);
            t.textY = 6;
        }
        return;
    }

    // With a headline.
    int y = bodyTop(H, Hh, T);
    if (allDay) {
        times = allDayTimeTexts(*mIncidence);
    }
    t.iconsY = 3;
    // The width for headline and body, 6 pixels in from either side. An all-day item uses what is
    // in view, so its texts stay readable when it reaches beyond the edge.
    const int limit = allDay ? Vr - Vl - 12 : W - 12;
    const Headline head = headline(x, available, limit, times, fm.horizontalAdvance(times.timeText),
                                   fm.horizontalAdvance(times.shortText));
    t.headline = TalWordWrap::formatLine(fm, head.text);
    t.headlineX = head.x;
    t.headlineY = (fm.ascent() + Hh + 6) / 2 - 2;

    const Body body = bodyText(labelText, *mIncidence, key.showDescription, key.showLocation);
    // Most bodies are the label alone, wrapped as it was measured.
    if (!body.extended && limit == W - 12 && label.fitsHeight(fm, H - y - 6)) {
        t.body = label;
    } else {
        t.body = TalWordWrap::formatText(fm, QRect(0, 0, limit, H - y - 6), 0, body.text.left(shownLength), -1);
    }
    if (body.extended) {
        y = extendedBodyTop(Hh);
    }
    t.bodyTop = y;
    const QString wrapped = t.body.wrappedString();
    // The last character is left out, so a line break at the very end does not make a single line
    // count as several. Several lines are aligned left, a single one is centred.
    if (wrapped.left(wrapped.length() - 1).contains(QLatin1Char('\n'))) {
        t.bodyLeft = t.bodyX;
        t.bodyAlignment = Qt::AlignLeft;
    } else {
        t.bodyLeft = t.bodyX + (limit - t.body.boundingRect().width() - 12) / 2;
        t.bodyAlignment = Qt::AlignHCenter;
    }
}

// Draws from the back to the front: the box, the headline band, the icons, then the texts. The
// font has to be set before the key is built, as both the key and the measuring take it from the
// painter.
void AgendaItem::paintEvent(QPaintEvent *event)
{
    if (!mValid || !mEventView) {
        return;
    }

    const QSharedPointer<Prefs> prefs = mEventView->preferences();
    const int W = width();
    const int H = height();
    const bool allDay = mIncidence->allDay();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Colors c = colors();
    p.setPen(c.text);
    p.setFont(prefs->agendaViewFont());

    // Fetched once and used twice, for the width in the key and for the drawing, so texts and
    // icons agree within a paint.
    const QList<QPixmap> row = iconRow(isNarrow(W));

    AgendaItemTextsKey key;
    key.contentRevision = mContentRevision;
    key.size = size();
    key.font = p.font();
    key.dpi = p.device()->logicalDpiY();
    key.devicePixelRatio = p.device()->devicePixelRatioF();
    key.direction = p.layoutDirection();
    key.label = mLabelText;
    // The first part of a chain has a null first link, so a part with such a link is a later one.
    // The role decides which times the part shows.
    key.role = !isMultiItem() ? ChainRole::Single : (firstMultiItem() ? ChainRole::Later : ChainRole::First);
    key.middlePart = firstMultiItem() && nextMultiItem();
    key.moving = moveInfo() != nullptr;
    // The rows enter the key only while the item moves, as only then are the times taken from
    // them; each new row then brings new texts.
    if (key.moving) {
        key.top = cellYTop();
        key.bottom = cellYBottom();
    }
    key.iconsWidth = iconRowWidth(row, 1);
    key.showDescription = prefs->enableAgendaItemDesc();
    key.showLocation = prefs->enableAgendaItemLocation();
    key.visibleRight = W - 1;
    QRect visible;
    if (allDay) {
        visible = visibleSpan();
        if (visible.isValid()) {
            key.visibleLeft = visible.left();
            key.visibleRight = visible.right();
        }
    }
    if (!mTexts || !(mTexts->key == key)) {
        // An all-day item's texts follow what is in view: when that moved,
        // the whole visible part is painted again, so that they never come
        // out half at the old place.
        if (mTexts && visible.isValid() && !event->rect().contains(visible)
            && (mTexts->key.visibleLeft != key.visibleLeft || mTexts->key.visibleRight != key.visibleRight)) {
            // The paint this asks for finds the new key already stored, so it does not ask again.
            update(visible);
        }
        layOutTexts(key, p.fontMetrics());
    }
    const AgendaItemTexts &t = *mTexts;

    // Corners are rounded only where the incidence begins or ends: a part with neighbours on both
    // sides is square, and a single item is round at top and bottom.
    const bool roundTop = !prevMultiItem();
    const bool roundBottom = !nextMultiItem();
    drawRoundedRect(&p, QRect(0, 0, W, H), mSelected, c.fill, c.frame, true, roundTop, roundBottom);

    int x = t.bodyX;
    switch (t.layout) {
    case Layout::Narrow:
        x = narrowIconX(W);
        drawIconRow(&p, x, 6, 1, row);
        return;
    case Layout::OneLine:
        drawIconRow(&p, x, t.iconsY, 1, row);
        p.setPen(c.text);
        t.text.drawFadeoutLine(&p, x, t.textY, t.textWidth);
        return;
    case Layout::NoHeadline:
        drawIconRow(&p, x, t.iconsY, 1, row);
        p.setPen(c.text);
        t.text.drawText(&p, x, t.textY, Qt::AlignHCenter | TalWordWrap::FadeOut);
        return;
    case Layout::Headline:
        break;
    }

    const int Hh = t.headlineHeight;
    // The band covers the top of the box already drawn, so its top corners must be rounded like
    // the box's. Its lower edge is straight, as the body follows there.
    drawRoundedRect(&p, QRect(0, 0, W, Hh + 6), mSelected, c.frame, c.frame, false, roundTop, false);
    drawIconRow(&p, x, t.iconsY, 1, row);
    p.setBackground(QBrush(c.frame));
    p.setPen(c.frameText);
    t.headline.drawFadeoutLine(&p, t.headlineX, t.headlineY, t.textWidth);
    p.setBackground(QBrush(c.fill));
    p.setPen(c.text);
    t.body.drawText(&p, t.bodyLeft, t.bodyTop, t.bodyAlignment | TalWordWrap::FadeOut);
}

} // namespace Orvane
