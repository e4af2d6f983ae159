// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

class QModelIndex;
class QObject;
class QTreeView;

namespace Orvane {

class CalendarFilterModel;

// What the shared to-do models ask of each to-do view registered with
// them. A to-do view keeps one of these beside itself, so that its own
// class carries no second base.
class TodoModelsClient
{
public:
    virtual ~TodoModelsClient() = default;

    // Connections to the view are made in this object's context.
    virtual QObject *context() const = 0;
    virtual QTreeView *treeView() const = 0;
    virtual CalendarFilterModel *calendarModel() const = 0;

    // The view's own part of a flat/tree switch (button icon and tooltip),
    // without switching the others.
    virtual void applyFlatView(bool flat) = 0;
    // The flat-view button shows flat, its signals blocked.
    virtual void setFlatViewButtonChecked(bool flat) = 0;
    virtual void saveViewState() = 0;
    virtual void restoreViewState() = 0;
    // An index of the shared tree model moved under another parent.
    virtual void expandIndex(const QModelIndex &treeIndex) = 0;
};

} // namespace Orvane
