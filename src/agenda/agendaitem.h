#pragma once

#include "viewcalendar.h"

#include "cellitem.h"
#include "incidence.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QPainter;

namespace Orvane {

namespace AgendaItemPainting {
struct Colors;
}

class AgendaItem;
struct AgendaConflictTable;
struct AgendaItemTexts;
struct AgendaItemTextsKey;
class EventView;

// The links of one part of a chain of day parts (an event across midnight,
// one part per day) and, in the copy saved while a move is under way, the
// cells the part had when the move started. In a chain A, B, C: A has
// first null, prev null, next B, last C; B has A, A, C, C; C has A, B, null,
// null. A null first link marks the first part, a null last link the last.
struct MultiItemInfo {
    int mStartCellXLeft = 0;
    int mStartCellXRight = 0;
    int mStartCellYTop = 0;
    int mStartCellYBottom = 0;
    QPointer<AgendaItem> mFirstMultiItem;
    QPointer<AgendaItem> mPrevMultiItem;
    QPointer<AgendaItem> mNextMultiItem;
    QPointer<AgendaItem> mLastMultiItem;
};

// One occurrence (or one day's part of an occurrence) in an agenda grid.
//
// The item works on its own copy of the incidence, so that a move can
// change times before anything is written. It covers the grid cells
// cellXLeft..cellXRight by cellYTop..cellYBottom, both ends included; the
// grid places and sizes the widget from them.
class AgendaItem : public QWidget, public Brisco::CellItem
{
    Q_OBJECT
public:
    using QPtr = QPointer<AgendaItem>;
    using List = QList<QPtr>;

    // incidence is cloned; a null incidence makes an invalid item that
    // shows and handles nothing. itemPos is 1-based within itemCount parts.
    AgendaItem(EventView *eventView, const ViewCalendar::Ptr &calendar, const Chronex::Incidence::Ptr &incidence,
               int itemPos, int itemCount, const QDateTime &occurrence, bool isSelected, QWidget *parent);
    ~AgendaItem() override;

    // Shown, the item takes the place it was given while hidden.
    void setVisible(bool visible) override;
    // Shows the items a fill placed, as show() does; in a shown grid, which
    // holds its repaints for the fill, each step for all of them in turn and
    // without a posted repaint per item.
    static void showPlaced(const std::vector<AgendaItem *> &items);

    // --- cells ----------------------------------------------------------
    int cellXLeft() const;
    int cellXRight() const;
    int cellYTop() const;
    int cellYBottom() const;
    int cellHeight() const;
    int cellWidth() const;

    // Left column and both rows; the right column is kept.
    void setCellXY(int X, int YTop, int YBottom);
    void setCellY(int YTop, int YBottom);
    void setCellX(int XLeft, int XRight);
    void setCellXRight(int XRight);
    void moveRelative(int dx, int dy);

    // Grow or shrink one edge; an edge never crosses the opposite one,
    // except the top with allowOverLimit.
    void expandTop(int dy, bool allowOverLimit = false);
    void expandBottom(int dy);
    void expandLeft(int dx);
    void expandRight(int dx);

    // --- chain of day parts ------------------------------------------------
    bool isMultiItem() const;
    QPtr firstMultiItem() const;
    QPtr prevMultiItem() const;
    QPtr nextMultiItem() const;
    QPtr lastMultiItem() const;
    // Creates the chain record if needed, then sets all four links.
    void setMultiItem(const QPtr &first, const QPtr &prev, const QPtr &next, const QPtr &last);
    // The state saved by startMove(); null outside a move.
    MultiItemInfo *moveInfo() const;

    // Chain edits while a move crosses midnight; each returns the part.
    QPtr prependMoveItem(const QPtr &part);
    QPtr appendMoveItem(const QPtr &part);
    QPtr removeMoveItem(const QPtr &part);
    // Takes this part out of its chain and joins its neighbours; false when
    // it is not a chain part.
    bool dissociateFromMultiItem();

    // Move bookkeeping over the whole chain, from its first part on.
    void startMove();
    void resetMove();
    void endMove();

    // --- incidence and state ----------------------------------------------
    Chronex::Incidence::Ptr incidence() const;
    // Shows the given object itself (no copy); null makes the item invalid.
    bool setIncidence(const Chronex::Incidence::Ptr &incidence);
    QDateTime occurrenceDateTime() const;
    void setOccurrenceDateTime(const QDateTime &occurrence);
    // The occurrence in local time, its date.
    QDate occurrenceDate() const;
    bool isValid() const;
    bool isSelected() const;

    QColor resourceColor() const;
    void setResourceColor(const QColor &color);
    void setLabelText(const QString &text);

    int itemPos() const;
    int itemCount() const;

    // --- overlap ---------------------------------------------------------
    const QList<QPtr> &conflictItems() const;
    // Replaces the list and adds this item to every listed item's list.
    void setConflictItems(const QList<QPtr> &items);
    void addConflictItem(const QPtr &item);

    bool overlaps(Brisco::CellItem *other) const override;
    QString label() const override;

    // Status behind the icons (set by updateIcons; the special-event flag by
    // painting).
    bool hasAlarm() const;
    bool isRecurring() const;
    bool isReadOnly() const;
    bool needsReply() const;
    bool isAttending() const;
    bool isTentative() const;
    bool isOrganizer() const;
    bool isSpecialEvent() const;

public Q_SLOTS:
    void updateIcons();
    void select(bool selected = true);
    // Adds the attendee through the view's incidence changer.
    void addAttendee(const QString &newAttendee);

Q_SIGNALS:
    // This part left its chain for good: take it off the grid.
    void removeAgendaItem(Orvane::AgendaItem::QPtr item);
    // Show this part and place it again.
    void showAgendaItem(Orvane::AgendaItem::QPtr item);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The grid sets a whole fill's conflict lists at once, each list once.
    friend class AgendaPrivate;

    // Painting (the colour, layout and icon rules are in agendaitempainting.h).
    AgendaItemPainting::Colors colors() const;
    void drawRoundedRect(QPainter *p, QRect rect, bool selected, const QColor &bgColor, const QColor &frameColor,
                         bool frame, bool roundTop, bool roundBottom);
    // The icons of the item's icon row, in drawing order; for a narrow
    // item only the anniversary icon. Sets the special-event flag.
    QList<QPixmap> iconRow(bool narrow);
    // The part of the item its ancestors leave in view.
    QRect visibleSpan() const;
    // Wraps, measures and places the texts for key, as the painter's font
    // and metrics give them.
    void layOutTexts(const AgendaItemTextsKey &key, const QFontMetrics &fm);
    // The incidence copy changed in place, or was replaced.
    void contentChanged();

    // Appends the entries a fill left in its table to the list.
    void takePendingConflicts() const;

    // Drops
    void addAttachment(const QString &uri);
    void addAttendees(const QStringList &newAttendees);
    bool writeThrough(const std::function<void(Chronex::Incidence &)> &change);

    // The cells and the conflict list first, beside the bases' fields:
    // the end of a fill reads and writes these of every item it placed,
    // long after the item was made, and they then share one or two cache
    // lines instead of four.
    int mCellXLeft = 0;
    int mCellXRight = 0;
    int mCellYTop = 0;
    int mCellYBottom = 1;
    // The list is the entries taken so far followed by the range of a
    // fill's table not yet taken; reading the list takes the rest.
    mutable int mPendingBegin = 0;
    mutable int mPendingEnd = 0;
    mutable QList<QPtr> mConflictItems;
    mutable std::shared_ptr<const AgendaConflictTable> mPendingConflicts;
    // Set once this item is in some item's conflict list.
    bool mListedAsConflict = false;
    std::unique_ptr<MultiItemInfo> mStartMoveInfo;
    QColor mResourceColor;
    QPointer<EventView> mEventView;
    ViewCalendar::Ptr mCalendar;
    Chronex::Incidence::Ptr mIncidence;
    QDateTime mOccurrenceDateTime;
    bool mValid = true;
    QString mLabelText;
    bool mSelected = false;
    bool mIconAlarm = false;
    bool mIconRecur = false;
    bool mIconReadonly = false;
    bool mIconReply = false;
    bool mIconGroup = false;
    bool mIconGroupTent = false;
    bool mIconOrganizer = false;
    bool mSpecialEvent = false;
    int mItemPos = 1;
    int mItemCount = 1;
    std::unique_ptr<MultiItemInfo> mMultiItemInfo;
    // The texts of the last paint, kept while nothing they follow from
    // changes; the incidence copy tells of its changes.
    class IncidenceWatch;
    std::unique_ptr<IncidenceWatch> mIncidenceWatch;
    quint64 mContentRevision = 0;
    std::unique_ptr<AgendaItemTexts> mTexts;
};

} // namespace Orvane
