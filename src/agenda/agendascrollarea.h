#pragma once

#include <QScrollArea>

namespace Orvane {

class Agenda;
class EventView;

// The scroll area that makes and holds one agenda grid: a timed grid of
// 96 rows scrolled to the start of the day, or an all-day grid that does
// not scroll vertically.
class AgendaScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    AgendaScrollArea(bool isAllDay, EventView *view, bool interactive, QWidget *parent);
    ~AgendaScrollArea() override;

    Agenda *agenda() const;

private:
    Agenda *mAgenda = nullptr;
};

} // namespace Orvane
