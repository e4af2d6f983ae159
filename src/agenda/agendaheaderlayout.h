#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace Orvane {

// Lays out the day columns of the agenda header: equally wide columns that
// line up with the grid's columns, optionally leaving room at the right for
// the time-label column on that side.
class AgendaHeaderLayout : public QLayout
{
    Q_OBJECT
public:
    explicit AgendaHeaderLayout(bool reserveRight, QWidget *parent = nullptr);
    ~AgendaHeaderLayout() override;

    bool reservesRight() const;
    void setReserveRight(bool reserve);
    // The width kept free at the right while reservesRight().
    int rightWidth() const;
    void setRightWidth(int width);

    void invalidate() override;
    void addItem(QLayoutItem *item) override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

    // The rectangles of count columns in rect with the given margins, less
    // reservedRight pixels at the right. Column edges are the integer parts
    // of multiples of one column's (fractional) width, so that the columns
    // fill the width exactly; x counts from the left margin.
    static QList<QRect> columnRects(const QRect &rect, const QMargins &margins, int count, int reservedRight);

private:
    void updateSizes() const;

    QList<QLayoutItem *> mItems;
    bool mReserveRight = false;
    int mRightWidth = 0;
    mutable bool mDirty = false;
    mutable QSize mSizeHint{-1, -1};
    mutable QSize mMinimumSize{-1, -1};
};

} // namespace Orvane
