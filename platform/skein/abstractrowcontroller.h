#pragma once

#include <QModelIndex>

#include "span.h"

namespace Skein {

// Tells the chart where its rows are: the chart asks it for the height of
// its header, of its items and of all rows, and which model row lies at a
// height. The chart owns none of it.
class AbstractRowController
{
public:
    AbstractRowController();
    virtual ~AbstractRowController();

    virtual int headerHeight() const = 0;
    virtual int maximumItemHeight() const = 0;
    virtual int totalHeight() const = 0;
    virtual bool isRowVisible(const QModelIndex &index) const = 0;
    virtual bool isRowExpanded(const QModelIndex &index) const = 0;
    virtual Span rowGeometry(const QModelIndex &index) const = 0;
    virtual QModelIndex indexAt(int height) const = 0;
    virtual QModelIndex indexAbove(const QModelIndex &index) const = 0;
    virtual QModelIndex indexBelow(const QModelIndex &index) const = 0;
};

} // namespace Skein
