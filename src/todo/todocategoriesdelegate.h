/*
 * Declares the delegate for the tags cell, whose methods make the editor, fill it, lay it over the
 * cell and read it back.
 */
#pragma once

#include <QStyledItemDelegate>

// Edits the tags cell with the storage client's tag combo box.
class TodoCategoriesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TodoCategoriesDelegate(QObject *parent);
    ~TodoCategoriesDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Writes the tag names only when they differ from those setEditorData() remembered.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
