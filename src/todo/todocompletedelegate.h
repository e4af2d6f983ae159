/*
 * Declares the delegate for the percent-complete cell, with one static helper that describes the
 * bar for both painting and measuring.
 */
#pragma once

#include <QStyledItemDelegate>
#include <QStyleOptionProgressBar>

// Draws the percent-complete cell as a progress bar and edits it with a
// TodoCompleteSlider.
class TodoCompleteDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TodoCompleteDelegate(QObject *parent);
    ~TodoCompleteDelegate() override;

    // Draws only the cell background at 0 percent or below, and while the cell is edited.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The bar drawn for the cell.
    static QStyleOptionProgressBar progressBarOption(const QStyleOptionViewItem &option, const QModelIndex &index);
};
