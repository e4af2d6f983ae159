/*
 * Labels the shown days above and below the grids and sizes the time bar with its zone headers.
 * Day labels go through labelDays(), which also moves the header frames between the splitter and
 * the plain layout, depending on whether they carry decorations. The time bar's width is measured
 * from the header texts, so updateTimeBarWidth() makes the headers anew before it measures.
 * updateConfig() runs all of this in order after a change of settings and ends with a refill of
 * the grids.
 */
#include "agendaview.h"
#include "agendaview_p.h"

#include "occurrenceplan.h"

#include "agenda.h"
#include "agendaheader.h"
#include "agendaheaderlayout.h"
#include "agendaitem.h"
#include "agendascrollarea.h"
#include "agendaviewrules.h"
#include "aurexviewcalendar.h"
#include "eventindicator.h"
#include "timelabels.h"
#include "timelabelszone.h"

#include "orvane_debug.h"
#include "prefs.h"

#include "briscoutils.h"
#include "calendarutils.h"
#include "collectioncalendar.h"
#include "entitytreemodel.h"
#include "incidencechanger.h"
#include "occurrenceiterator.h"
#include "talcalprefs.h"
#include "talclock.h"
#include "talconfig.h"
#include "talconfiggroup.h"
#include "tali18n.h"
#include "talsharedconfig.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// The agenda view's day labels, decorations and time-bar headers.
namespace Orvane {

// --- header and time bar -------------------------------------------------------

void AgendaView::createDayLabels(bool force)
{
    // Only new dates: the header's boxes may take them in place. A forced
    // rebuild (settings changed) makes them anew.
    labelDays(force, !force);
}

// force relabels even when the dates are those labelled last; inPlace lets the headers keep their
// boxes and change just their contents. The two are independent: a refill asks for both, a
// settings change for a forced rebuild.
void AgendaView::labelDays(bool force, bool inPlace)
{
    if (!force && d->mLabelledDates == d->mShownDates) {
        return;
    }
    d->mLabelledDates = d->mShownDates;

    const Prefs::Ptr prefs = preferences();
    const QStringList plugins = prefs->selectedPlugins();
    const bool topDecorated = d->mTopDayLabelsFrame->createDayLabels(
        d->mShownDates, true, prefs->decorationsAtAgendaViewTop(), plugins, inPlace);
    const bool bottomDecorated = d->mBottomDayLabelsFrame->createDayLabels(
        d->mShownDates, false, prefs->decorationsAtAgendaViewBottom(), plugins, inPlace);

    // With decorations the header takes part in the splitter, so the user
    // can give it the room they need.
    if (topDecorated) {
        // Position 0 is checked, not mere presence, because the top header has to stay above the
        // grids in the splitter.
        if (d->mSplitterAgenda->indexOf(d->mTopDayLabelsFrame) != 0) {
            d->mSplitterAgenda->insertWidget(0, d->mTopDayLabelsFrame);
        }
    } else if (d->mMainLayout->indexOf(d->mTopDayLabelsFrame) < 0) {
        d->mTopDayLabelsFrame->setParent(this);
        d->mMainLayout->insertWidget(0, d->mTopDayLabelsFrame);
    }
    d->mTopDayLabelsFrame->show();

    if (bottomDecorated) {
        if (d->mSplitterAgenda->indexOf(d->mBottomDayLabelsFrame) < 0) {
            d->mSplitterAgenda->addWidget(d->mBottomDayLabelsFrame);
        }
        d->mBottomDayLabelsFrame->show();
    } else {
        // Undecorated, the bottom header is taken out of the splitter and hidden as a plain child
        // of the view, so it leaves no empty section to drag.
        if (d->mBottomDayLabelsFrame->parentWidget() != this) {
            d->mBottomDayLabelsFrame->setParent(this);
        }
        d->mBottomDayLabelsFrame->hide();
    }
}

void AgendaView::createTimeBarHeaders()
{
    // The old labels go before the frames are checked, so neither list keeps pointers to deleted
    // labels on an early return.
    qDeleteAll(d->mTimeBarHeaders);
    d->mTimeBarHeaders.clear();
    qDeleteAll(d->mRightTimeBarHeaders);
    d->mRightTimeBarHeaders.clear();
    if (!d->mTimeBarHeaderFrame || !d->mRightTimeBarFrame) {
        return;
    }

    QFont font = preferences()->agendaTimeLabelsFont();
    // The headers are two points smaller than the time labels. Sizes of 2 or less stay as they
    // are, which also covers a font set in pixels, whose point size is -1.
    if (font.pointSize() > 2) {
        font.setPointSize(font.pointSize() - 2);
    }
    const auto makeLabel = [&font](const TimeLabels *labels, QWidget *parent) {
        // A space after each slash gives word wrap a place to break: "Europe/Berlin" becomes
        // "Europe/ Berlin". updateTimeBarWidth() splits at the same spaces to find the widest
        // word.
        auto *label = new QLabel(labels->header().split(QLatin1Char('/')).join(QStringLiteral("/ ")), parent);
        label->setFont(font);
        label->setAlignment(Qt::AlignBottom | Qt::AlignRight);
        label->setContentsMargins(0, 0, 0, 0);
        label->setWordWrap(true);
        label->setToolTip(labels->headerToolTip());
        parent->layout()->addWidget(label);
        return label;
    };
    const TimeLabels *rightmost = nullptr;
    const QList<QScrollArea *> columns = d->mTimeLabelsZone->columns();
    for (const QScrollArea *column : columns) {
        if (const auto *labels = qobject_cast<const TimeLabels *>(column->widget())) {
            d->mTimeBarHeaders.append(makeLabel(labels, d->mTimeBarHeaderFrame));
            rightmost = labels;
        }
    }
    // The right side shows the zone of the rightmost left column.
    if (rightmost) {
        d->mRightTimeBarHeaders.append(makeLabel(rightmost, d->mRightTimeBarFrame));
    }
}

void AgendaView::updateTimeBarWidth()
{
    if (d->mIsSideBySide) {
        return;
    }
    createTimeBarHeaders();

    // This has to be the same reduced font as in createTimeBarHeaders(), or the measured widths
    // would not fit the labels.
    QFont font = preferences()->agendaTimeLabelsFont();
    if (font.pointSize() > 2) {
        font.setPointSize(font.pointSize() - 2);
    }
    const QFontMetrics metrics(font);
    int width = d->mTimeLabelsZone->preferredWidth();
    // Qt takes any text of letters for a zone rule, so a settings value can
    // name a "zone" as long as a book; its header must not widen the time bar
    // past what Qt can paint.
    const int widestWord = metrics.averageCharWidth() * 24;
    for (const QLabel *label : std::as_const(d->mTimeBarHeaders)) {
        const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            // The width grows to the widest word, but no word counts for more than the cap. At an
            // average of 7 pixels a character the cap is 168.
            width = std::max(width, std::min(widestWord, metrics.boundingRect(word).width()));
        }
    }
    width += metrics.boundingRect(QStringLiteral("/")).width();

    // Without any header there is still room for one column. With two columns of 60 the left zone
    // gets 120 and its header frame 118, while the right zone gets 60 and its frame 58.
    const int columns = std::max<int>(1, int(d->mTimeBarHeaders.size()));
    const int total = columns * width;
    d->mTopDayLabelsFrame->labelsLayout()->setRightWidth(width);
    d->mTimeBarHeaderFrame->setFixedWidth(std::max(0, total - 2));
    d->mRightTimeBarFrame->setFixedWidth(std::max(0, width - 2));
    d->mTimeLabelsZone->setFixedWidth(total);
    d->mRightTimeLabelsZone->setFixedWidth(width);
    d->mDummyAllDayLeft->setFixedWidth(0);
    for (AgendaHeader *header : {d->mTopDayLabelsFrame, d->mBottomDayLabelsFrame}) {
        if (QWidget *spacer = header->timeBarSpacer()) {
            spacer->setFixedWidth(total);
        }
    }
}

void AgendaView::alignAgendas()
{
    if (d->mDummyAllDayLeft) {
        // The spacer takes what the zone is wider than its header frame plus 2 pixels. After
        // updateTimeBarWidth() with a zone of 120 and a frame of 118 that is 0.
        d->mDummyAllDayLeft->setFixedWidth(
            std::max(0, d->mTimeLabelsZone->width() - d->mTimeBarHeaderFrame->width() - 2));
    }
    createDayLabels(true);
}

void AgendaView::showEvent(QShowEvent *event)
{
    EventView::showEvent(event);
    d->updateHeaderMargins();
    d->updateAllDayRightSpacer();
}

bool AgendaView::eventFilter(QObject *object, QEvent *event)
{
    // Showing or hiding the timed grid's scroll bar changes the room beside the columns, so the
    // header margins follow. The event is passed on, not consumed.
    if (object && object == d->mTimedScrollBar && d->mTimedAgenda
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        d->updateHeaderMargins();
    }
    return EventView::eventFilter(object, event);
}

void AgendaView::updateConfig()
{
    if (!d->mTimedAgenda || !d->mAllDayAgenda) {
        return;
    }
    d->mTimedAgenda->updateConfig();
    d->mAllDayAgenda->updateConfig();
    for (TimeLabelsZone *zone : {d->mTimeLabelsZone, d->mRightTimeLabelsZone}) {
        // The zones need the new preferences before the width is worked out, since it starts from
        // their preferred width.
        zone->setPreferences(preferences());
        zone->updateAllColumns();
    }
    updateTimeBarWidth();
    setHolidayMasks();
    // The refill at the end updates existing boxes in place, so the full rebuild after a change of
    // settings has to happen here.
    createDayLabels(true);
    // Without a pending flag, updateView() would relabel the days but leave the grids as they are.
    setChanges(changes() | ConfigChangedFlag);
    updateView();
}

} // namespace Orvane
