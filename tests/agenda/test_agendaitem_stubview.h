#pragma once

#include "eventview.h"

// The smallest concrete view for the agenda item and view calendar tests:
// they read only what the base class holds (preferences, model, changer).
class StubView : public Orvane::EventView
{
public:
    Aurex::Item::List selectedIncidences() const override { return {}; }
    Chronex::DateList selectedIncidenceDates() const override { return {}; }
    int currentDateCount() const override { return 0; }
    void showDates(const QDate &, const QDate &, const QDate &) override { }
    void showIncidences(const Aurex::Item::List &, const QDate &) override { }
    void updateView() override { }
};
