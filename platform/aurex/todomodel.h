#pragma once

#include "entitytreemodel.h"
#include "item.h"

#include "todo.h"

#include <QIdentityProxyModel>
#include <QPointer>

namespace Aurex {

class IncidenceChanger;

// The to-do columns over a one-column model of stored items (the incidence
// tree model or a flat mime-type filter model): the rows are the source's,
// with the same tree; every row gets ten columns.
//
// Edits (setData with Qt::EditRole, or the check state of the summary) and
// drops are written through the incidence changer set with
// setIncidenceChanger(); without one, or for an item whose calendar may not
// change items, they are refused and nothing changes. The store's answer
// reaches the rows later, through the source model.
class TodoModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    enum TodoModelColumn {
        SummaryColumn = 0,
        RecurColumn = 1,
        PriorityColumn = 2,
        PercentColumn = 3,
        StartDateColumn = 4,
        DueDateColumn = 5,
        CategoriesColumn = 6,
        DescriptionColumn = 7,
        CalendarColumn = 8,
        CompletedDateColumn = 9,
        ColumnCount = 10,
    };
    Q_ENUM(TodoModelColumn)

    enum TodoModelRole {
        // The Aurex::Item of the row, as the storage model gives it.
        StorageItemRole = EntityTreeModel::ItemRole,
        // The Aurex::Item of a to-do row.
        TodoItemRole = Qt::UserRole + 501,
        // The row's Chronex::Todo::Ptr; null when the row is no to-do.
        TodoPointerRole = Qt::UserRole + 502,
        // bool: the cell's display text is rich text.
        RichTextFlagRole = Qt::UserRole + 503,
    };
    Q_ENUM(TodoModelRole)

    explicit TodoModel(QObject *parent = nullptr);
    ~TodoModel() override;

    void setIncidenceChanger(IncidenceChanger *changer);
    IncidenceChanger *incidenceChanger() const;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

Q_SIGNALS:
    // A to-do was dropped on itself or on one of its own sub-to-dos;
    // nothing was changed.
    void dropOnSelfRejected();

private:
    Item itemAt(const QModelIndex &index) const;
    Chronex::Todo::Ptr todoAt(const QModelIndex &index) const;
    bool mayChange(const Item &item) const;
    bool writeTodo(const Item &item, const Chronex::Todo::Ptr &changed, const Chronex::Todo::Ptr &original);
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<IncidenceChanger> mChanger;
    QMetaObject::Connection mDataChangedConnection;
};

} // namespace Aurex
