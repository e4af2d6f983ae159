#pragma once

#include <QPointer>
#include <QStandardItemModel>

#include "abstractrowcontroller.h"

namespace Orvane {

// The timeline's rows: one per top-level model row, all of one height.
class RowController : public Skein::AbstractRowController
{
public:
    RowController();
    ~RowController() override;

    void setModel(QStandardItemModel *model);
    // At least 1: a font or a setting of 0 would fold every row into one.
    void setRowHeight(int height);
    int rowHeight() const;

    int headerHeight() const override;
    int maximumItemHeight() const override;
    int totalHeight() const override;
    bool isRowVisible(const QModelIndex &index) const override;
    bool isRowExpanded(const QModelIndex &index) const override;
    Skein::Span rowGeometry(const QModelIndex &index) const override;
    QModelIndex indexAt(int height) const override;
    QModelIndex indexAbove(const QModelIndex &index) const override;
    QModelIndex indexBelow(const QModelIndex &index) const override;

private:
    QPointer<QStandardItemModel> mModel;
    int mRowHeight = 10;
};

} // namespace Orvane
