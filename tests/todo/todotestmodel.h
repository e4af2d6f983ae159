#pragma once

#include <QStandardItemModel>

#include "todomodel.h"

// The to-do model's column and role layout on a standard item model, with
// every setData call recorded, so widgets and delegates are tested without
// a store.
class TodoTestModel : public QStandardItemModel
{
    Q_OBJECT
public:
    struct Write {
        QModelIndex index;
        QVariant value;
        int role;
    };

    explicit TodoTestModel(QObject *parent = nullptr)
        : QStandardItemModel(0, Aurex::TodoModel::ColumnCount, parent)
    {
        const QStringList titles = {QStringLiteral("Summary"),  QStringLiteral("Recurs"),
                                    QStringLiteral("Priority"), QStringLiteral("Complete"),
                                    QStringLiteral("Start"),    QStringLiteral("Due"),
                                    QStringLiteral("Tags"),     QStringLiteral("Description"),
                                    QStringLiteral("Calendar"), QStringLiteral("Completed")};
        setHorizontalHeaderLabels(titles);
    }

    // A row under parent (top level when invalid); editable columns as given.
    QModelIndex addRow(const QString &summary, const QModelIndex &parent = {},
                       const QList<int> &editableColumns = {0, 2, 3, 4, 5, 6, 7})
    {
        QList<QStandardItem *> items;
        for (int column = 0; column < columnCount(); ++column) {
            auto *item = new QStandardItem(column == 0 ? summary : QString());
            item->setEditable(editableColumns.contains(column));
            items << item;
        }
        QStandardItem *parentItem = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
        parentItem->appendRow(items);
        return indexFromItem(items.first());
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (recording)
            writes.push_back({index, value, role});
        return QStandardItemModel::setData(index, value, role);
    }

    bool recording = false;
    QList<Write> writes;
};
