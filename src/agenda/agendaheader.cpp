/*
 * Fills a row of per-date boxes and keeps its columns aligned with the timed grid. createDayLabels
 * either gives the existing boxes new dates or deletes and rebuilds them; on both paths labelDay
 * marks today and sets the holiday names. Whether a text fits depends on the label's laid-out
 * width, so updateDayLabelSizes runs from a zero timer after a build and again on resize.
 * updateMargins reads the frame and scroll bar of the grid given to setAgenda, and passes the
 * result to the labels layout, which places the boxes.
 */
#include "agendaheader.h"

#include "agenda.h"
#include "agendaheaderlayout.h"
#include "alternatelabel.h"
#include "calendardecoration.h"
#include "decorationfactory.h"
#include "decorationlabel.h"

#include "orvane_debug.h"

#include "briscoholidays.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "tali18n.h"
#include "talsqueezedtextlabel.h"

#include <QBoxLayout>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace Orvane {

// Side by side there is a title and no spacer, otherwise a spacer and no title, so one of the two
// pointers stays null for the header's whole life.
AgendaHeader::AgendaHeader(bool sideBySide, bool reserveRight, QWidget *parent)
    : QWidget(parent)
    , mSideBySide(sideBySide)
    , mReserveRight(reserveRight)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    if (mSideBySide) {
        mTitle = new TalSqueezedTextLabel(this);
        mTitle->setAlignment(Qt::AlignCenter);
        layout->addWidget(mTitle);
    }

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);
    if (!mSideBySide) {
        mTimeBarSpacer = new QWidget(row);
        // The spacer needs a layout even while it is empty, because placeDecorations adds its rows
        // through parent->layout().
        auto *spacerLayout = new QVBoxLayout(mTimeBarSpacer);
        spacerLayout->setContentsMargins(0, 0, 0, 0);
        spacerLayout->setSpacing(0);
        rowLayout->addWidget(mTimeBarSpacer);
    }
    mDayLabelsFrame = new QWidget(row);
    mLabelsLayout = new AgendaHeaderLayout(mReserveRight, mDayLabelsFrame);
    mLabelsLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the day columns the width that the spacer does not ask for.
    rowLayout->addWidget(mDayLabelsFrame, 1);
    layout->addWidget(row);
}

AgendaHeader::~AgendaHeader() = default;

void AgendaHeader::setAgenda(Agenda *agenda)
{
    // A QPointer, so it reads as null once the grid is deleted. The margins are not recomputed
    // here; updateMargins has to be called afterwards.
    mTimedGrid = agenda;
}

Agenda *AgendaHeader::agenda() const
{
    return mTimedGrid;
}

bool AgendaHeader::isSideBySide() const
{
    return mSideBySide;
}

TalSqueezedTextLabel *AgendaHeader::title() const
{
    return mTitle;
}

void AgendaHeader::setTitle(const QString &title)
{
    if (mTitle) {
        mTitle->setText(title);
    }
}

QWidget *AgendaHeader::timeBarSpacer() const
{
    return mTimeBarSpacer;
}

QWidget *AgendaHeader::dayLabelsFrame() const
{
    return mDayLabelsFrame;
}

AgendaHeaderLayout *AgendaHeader::labelsLayout() const
{
    return mLabelsLayout;
}

QList<AlternateLabel *> AgendaHeader::dayLabels() const
{
    // The list is a copy, but its pointers last only until createDayLabels rebuilds the boxes; the
    // in-place path keeps the same labels.
    return mDateDayLabels;
}

QString AgendaHeader::shortDayText(const QDate &date)
{
    const QString narrow = QLocale::system().toString(date, QLocale::NarrowFormat);
    // An empty text from the locale would leave the label blank, so the plain day number stands
    // in.
    return narrow.isEmpty() ? QString::number(date.day()) : narrow;
}

QString AgendaHeader::longDayText(const QDate &date)
{
    const QLocale locale = QLocale::system();
    // The parts go through a translatable pattern, so a translation can put them in another order.
    return tali18ndc("liborvane6", "short_weekday short_monthname date (e.g. Mon Aug 13)", "%1 %2 %3",
                     locale.dayName(date.dayOfWeek(), QLocale::ShortFormat),
                     locale.monthName(date.month(), QLocale::ShortFormat), QString::number(date.day()));
}

QString AgendaHeader::extensiveDayText(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

// The caller owns the returned decorations. A name that is not enabled or fails to load is
// skipped, so the result can be shorter than the list of names.
QList<CalendarDecoration::Decoration *> AgendaHeader::loadDecorations(const QStringList &decorations,
                                                                      const QStringList &enabledPlugins)
{
    QList<CalendarDecoration::Decoration *> loaded;
    for (const QString &name : decorations) {
        if (!enabledPlugins.contains(name)) {
            continue;
        }
        // The plug-in stays loaded; only the decoration is new.
        const auto result = CalendarDecoration::loadDecoration(name);
        if (!result) {
            qCDebug(calendarViewLog) << "Factory creation failed" << result.errorString;
            continue;
        }
        loaded.append(result.plugin);
    }
    return loaded;
}

namespace {

// One row of labels per decoration that has elements for the period.
void placeDecorations(const QList<CalendarDecoration::Decoration *> &decorations, const QDate &date, QWidget *parent,
                      bool week)
{
    // The parent must already have a layout. Rows are appended to it in the order of the
    // decorations.
    for (CalendarDecoration::Decoration *decoration : decorations) {
        const CalendarDecoration::Element::List elements =
            week ? decoration->weekElements(date) : decoration->dayElements(date);
        if (elements.isEmpty()) {
            continue;
        }
        auto *box = new QWidget(parent);
        // An explicit minimum overrides what the contents would ask for. Without it one wide
        // decoration in a day box would raise the minimum of all columns, since the header layout
        // multiplies the largest minimum by the number of columns.
        box->setMinimumWidth(1);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setSpacing(0);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        for (CalendarDecoration::Element *element : elements) {
            if (!element) {
                continue;
            }
            auto *label = new DecorationLabel(element, box);
            label->setAlignment(Qt::AlignBottom);
            label->setMinimumWidth(1);
            boxLayout->addWidget(label);
        }
        parent->layout()->addWidget(box);
        box->show();
    }
}

void deleteChildWidgets(QWidget *widget)
{
    // Only direct children are listed: deleting one also deletes its descendants, so a recursive
    // list would hold pointers already freed. The widget's own layout stays for the next build.
    qDeleteAll(widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

} // namespace

void AgendaHeader::placeDayDecorations(const QList<CalendarDecoration::Decoration *> &decorations, const QDate &date,
                                       QWidget *parent)
{
    placeDecorations(decorations, date, parent, false);
}

void AgendaHeader::placeWeekDecorations(const QList<CalendarDecoration::Decoration *> &decorations, const QDate &date,
                                        QWidget *parent)
{
    placeDecorations(decorations, date, parent, true);
}

bool AgendaHeader::createDayLabels(const QList<QDate> &dates, bool withDayLabels, const QStringList &decorations,
                                   const QStringList &enabledPlugins, bool keepBoxes)
{
    // Read once, so that all labels of one call are compared with the same day even if midnight
    // passes meanwhile.
    const QDate today = TalClock::today();
    const QStringList holidayCategories = Brisco::TalCalPrefs::instance()->holidayCategories();
    // Judged from the names alone, before anything is loaded. A wanted plug-in that failed to load
    // last time left mBoxesPlain true, but plain is false for it, so the boxes are rebuilt and
    // loading is tried again.
    const bool plain = std::none_of(decorations.cbegin(), decorations.cend(),
                                    [&enabledPlugins](const QString &name) { return enabledPlugins.contains(name); });

    // Another week of as many days: the boxes take the new dates in place,
    // which spares making, showing and laying out every box and label of a
    // shown header again on each change of dates.
    if (keepBoxes && plain && mBoxesPlain && mBoxesWithDayLabels == withDayLabels && mDayBoxes.size() == dates.size()
        && (!withDayLabels || mDateDayLabels.size() == dates.size())) {
        // Box, label and date share one index. Without day labels a plain box shows nothing that
        // depends on its date, so there is nothing to change.
        for (qsizetype i = 0; i < dates.size(); ++i) {
            if (withDayLabels) {
                AlternateLabel *label = mDateDayLabels.at(i);
                const QDate &date = dates.at(i);
                labelDay(mDayBoxes.at(i), label, date, today, holidayCategories, true);
            }
        }
        // With this as context the call is dropped if the header is destroyed first.
        QTimer::singleShot(0, this, &AgendaHeader::updateDayLabelSizes);
        return false;
    }

    deleteChildWidgets(mDayLabelsFrame);
    if (mTimeBarSpacer) {
        deleteChildWidgets(mTimeBarSpacer);
    }
    // Both lists point at widgets just deleted above, so they are emptied before the new ones are
    // appended.
    mDateDayLabels.clear();
    mDayBoxes.clear();
    const QList<CalendarDecoration::Decoration *> loaded = loadDecorations(decorations, enabledPlugins);

    // Each day shown in a shown header would lay out every day before it
    // again; the layout waits until all are in and lays them out once.
    mLabelsLayout->setEnabled(false);
    for (const QDate &date : dates) {
        auto *box = new QWidget(mDayLabelsFrame);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(0);
        mLabelsLayout->addWidget(box);
        mDayBoxes.append(box);

        if (withDayLabels) {
            auto *dayLabel = new AlternateLabel(shortDayText(date), longDayText(date), extensiveDayText(date), box);
            dayLabel->setAlignment(Qt::AlignHCenter);
            boxLayout->addWidget(dayLabel);
            mDateDayLabels.append(dayLabel);
            // The box layout only appends, so the order of these steps is the order from top to
            // bottom: day label, holiday names, decorations. The constructor has already set the
            // texts, hence false.
            labelDay(box, dayLabel, date, today, holidayCategories, false);
        }
        placeDayDecorations(loaded, date, box);
        box->show();
    }
    mLabelsLayout->setEnabled(true);
    if (mDayLabelsFrame->isVisible()) {
        // A hidden header is laid out by the request the new days posted.
        mLabelsLayout->activate();
    }

    if (mTimeBarSpacer && !dates.isEmpty()) {
        // The first shown date stands for the whole period when the decorations are asked for week
        // elements.
        placeWeekDecorations(loaded, dates.first(), mTimeBarSpacer);
    }
    mBoxesPlain = loaded.isEmpty();
    mBoxesWithDayLabels = withDayLabels;

    // The labels own the elements now.
    qDeleteAll(loaded);

    QTimer::singleShot(0, this, &AgendaHeader::updateDayLabelSizes);
    // qDeleteAll frees the objects but leaves the list's length as it was, so this still tells
    // whether any plug-in was loaded.
    return !loaded.isEmpty();
}

void AgendaHeader::labelDay(QWidget *box, AlternateLabel *label, const QDate &date, const QDate &today,
                            const QStringList &holidayCategories, bool newTexts)
{
    if (newTexts) {
        // Measured in the font of the box, as a new label measures them.
        if (label->testAttribute(Qt::WA_SetFont)) {
            // A default font clears the bold, underlined one set on a label that stood for today,
            // which then inherits its font again.
            label->setFont(QFont());
        }
        label->setTexts(shortDayText(date), longDayText(date), extensiveDayText(date));
    }
    if (date == today) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        font.setUnderline(true);
        label->setFont(font);
    }

    const QStringList holidays = Brisco::holidayNames(date, holidayCategories);
    const QList<TalSqueezedTextLabel *> shown =
        box->findChildren<TalSqueezedTextLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList names;
    for (const TalSqueezedTextLabel *holidayLabel : shown) {
        names.append(holidayLabel->fullText());
    }
    // The labels in the box, in creation order, are the names set last time. If they match, the
    // widgets are kept; a new box on a day without holidays also ends here.
    if (names == holidays) {
        return;
    }
    qDeleteAll(shown);
    for (const QString &name : holidays) {
        auto *holidayLabel = new TalSqueezedTextLabel(name, box);
        holidayLabel->setTextElideMode(Qt::ElideRight);
        holidayLabel->setAlignment(Qt::AlignCenter);
        // Appending puts the names right under the day label, because a box that is relabelled in
        // place has no decorations.
        box->layout()->addWidget(holidayLabel);
        // The boxes are shown, so a label made after them needs showing.
        holidayLabel->show();
    }
}

// Kinds are compared as numbers, a greater one meaning wider text. If six labels have room for the
// extensive text and the seventh only for a narrower kind, the minimum brings all seven to that
// narrower kind, so the columns look alike.
void AgendaHeader::updateDayLabelSizes()
{
    if (mDateDayLabels.isEmpty()) {
        return;
    }
    int kind = AlternateLabel::ExtensiveText;
    for (const AlternateLabel *label : std::as_const(mDateDayLabels)) {
        kind = std::min(kind, label->widestFittingTextKind());
    }
    for (AlternateLabel *label : std::as_const(mDateDayLabels)) {
        label->useTextKind(kind);
    }
}

void AgendaHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can make room for a wider kind or force a narrower one, so the choice is made
    // afresh.
    updateDayLabelSizes();
}

// The near side is where reading starts: left, or right in a right-to-left layout. With a frame of
// 1 and a visible bar of 16, not side by side, near is 3 and far is 17. A bottom header that adds
// 40 gets left 3 and right 57, or right-to-left left 17 and right 43: the addition is always at
// the physical right.
QMargins AgendaHeader::headerMargins(int frameWidth, bool scrollBarVisible, int scrollBarWidth, bool sideBySide,
                                     bool isTop, bool addRight, int rightWidth, bool rightToLeft)
{
    const int frame = scrollBarVisible ? frameWidth : 0;
    const int bar = scrollBarVisible && !sideBySide ? scrollBarWidth : 0;
    int nearSide = frame + 2;
    int farSide = bar + frame;
    if (!isTop && addRight) {
        (rightToLeft ? nearSide : farSide) += rightWidth;
    }
    return rightToLeft ? QMargins(farSide, 0, nearSide, 0) : QMargins(nearSide, 0, farSide, 0);
}

// Without a grid or scroll area the values stay zero, which leaves only the fixed 2 pixels on the
// near side and any added right width. The margins go to the labels layout, not the header's own,
// so the title and the spacer do not shift.
void AgendaHeader::updateMargins(bool isTop, bool addRight, int rightWidth)
{
    int frameWidth = 0;
    bool barVisible = false;
    int barWidth = 0;
    if (mTimedGrid) {
        if (const QScrollArea *area = mTimedGrid->scrollArea()) {
            frameWidth = area->frameWidth();
        }
        if (const QScrollBar *bar = mTimedGrid->verticalScrollBar()) {
            // isVisibleTo: the view itself may not be shown yet.
            barVisible = bar->isVisibleTo(mTimedGrid->scrollArea());
            barWidth = bar->width();
        }
    }
    mLabelsLayout->setContentsMargins(headerMargins(frameWidth, barVisible, barWidth, mSideBySide, isTop, addRight,
                                                    rightWidth, layoutDirection() == Qt::RightToLeft));
}

} // namespace Orvane
