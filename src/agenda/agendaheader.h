#pragma once

#include <QDate>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class TalSqueezedTextLabel;

namespace CalendarDecoration {
class Decoration;
}

namespace Orvane {

class Agenda;
class AgendaHeaderLayout;
class AlternateLabel;

// The strip above (or below) the agenda grids: one box per shown date with
// the day's label, its holiday names and the day decorations of plug-ins,
// and, left of the boxes, a spacer over the time bar that carries the week
// decorations. In side-by-side mode it has a title instead of the spacer.
class AgendaHeader : public QWidget
{
    Q_OBJECT
public:
    // reserveRight: the day columns leave the right time-label column's
    // width free (AgendaHeaderLayout).
    AgendaHeader(bool sideBySide, bool reserveRight, QWidget *parent);
    ~AgendaHeader() override;

    // The timed grid whose frame and scroll bar the margins follow.
    void setAgenda(Agenda *agenda);
    Agenda *agenda() const;

    bool isSideBySide() const;
    // Side-by-side mode only; null otherwise.
    TalSqueezedTextLabel *title() const;
    void setTitle(const QString &title);
    // Null in side-by-side mode.
    QWidget *timeBarSpacer() const;
    QWidget *dayLabelsFrame() const;
    AgendaHeaderLayout *labelsLayout() const;
    // The day labels in date order (only a header built withDayLabels).
    QList<AlternateLabel *> dayLabels() const;

    // Rebuilds the boxes for dates. withDayLabels: the top header, which
    // shows the day labels and holiday names; the bottom one has only
    // decorations. decorations names the plug-ins wanted at this place;
    // only those also in enabledPlugins are loaded, in the order of
    // decorations. True when at least one plug-in was loaded. keepBoxes:
    // another week of as many days, when no decoration is wanted now nor
    // was loaded before, puts the new dates into the boxes there are.
    bool createDayLabels(const QList<QDate> &dates, bool withDayLabels, const QStringList &decorations,
                         const QStringList &enabledPlugins, bool keepBoxes = false);

    // Gives every day label the widest text kind that all of them can show.
    void updateDayLabelSizes();

    // Contents margins that keep the day columns over the grid's columns.
    // addRight: also keep rightWidth free for the right time labels (only
    // for a bottom header, whose layout does not reserve it itself).
    void updateMargins(bool isTop, bool addRight, int rightWidth);

    // The margins for a grid with that frame and scroll bar (scrollBarWidth
    // counts only while the bar is visible).
    static QMargins headerMargins(int frameWidth, bool scrollBarVisible, int scrollBarWidth, bool sideBySide,
                                  bool isTop, bool addRight, int rightWidth, bool rightToLeft);

    // The day label's three texts for a date, in the system locale.
    static QString shortDayText(const QDate &date);
    static QString longDayText(const QDate &date);
    static QString extensiveDayText(const QDate &date);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QList<CalendarDecoration::Decoration *> loadDecorations(const QStringList &decorations,
                                                                   const QStringList &enabledPlugins);
    void placeDayDecorations(const QList<CalendarDecoration::Decoration *> &decorations, const QDate &date,
                             QWidget *parent);
    void placeWeekDecorations(const QList<CalendarDecoration::Decoration *> &decorations, const QDate &date,
                              QWidget *parent);
    // Today's mark on the day's label and the holiday names in its box;
    // with newTexts the label's texts for the date first.
    void labelDay(QWidget *box, AlternateLabel *label, const QDate &date, const QDate &today,
                  const QStringList &holidayCategories, bool newTexts);

    const bool mSideBySide;
    const bool mReserveRight;
    QPointer<Agenda> mTimedGrid;
    TalSqueezedTextLabel *mTitle = nullptr;
    QWidget *mDayLabelsFrame = nullptr;
    AgendaHeaderLayout *mLabelsLayout = nullptr;
    QWidget *mTimeBarSpacer = nullptr;
    QList<AlternateLabel *> mDateDayLabels;
    // The boxes of the last build; they serve the next one as they are
    // when it has as many days and neither has decorations.
    QList<QWidget *> mDayBoxes;
    bool mBoxesPlain = false;
    bool mBoxesWithDayLabels = false;
};

} // namespace Orvane
