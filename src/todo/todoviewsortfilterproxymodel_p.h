// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include <QCollator>
#include <QHash>
#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace Chronex {
class CalFilter;
}
namespace Orvane {
class Prefs;
}

// The to-do rows as one view shows them: filtered by the quick search (the
// summary, tags and priorities) and by the calendar filter, and sorted by
// the rules of each column. A row that fails the search text or the tags
// stays visible while one of its sub-to-dos passes.
class TodoViewSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TodoViewSortFilterProxyModel(const QSharedPointer<Orvane::Prefs> &preferences, QObject *parent = nullptr);
    ~TodoViewSortFilterProxyModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QStringList categoryFilter() const { return mCategories; }
    QStringList priorityFilter() const { return mPriorities; }
    Chronex::CalFilter *calFilter() const { return mCalFilter; }
    Qt::SortOrder sortOrder() const { return mSortOrder; }

public Q_SLOTS:
    void setCalFilter(Chronex::CalFilter *filter);
    void setCategoryFilter(const QStringList &categories);
    void setPriorityFilter(const QStringList &priorities);
    // The search text, taken as a regular expression in the filter's case
    // sensitivity; a text that is no valid expression is searched as it
    // stands.
    void setFilterRegularExpression(const QString &pattern);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // What filtering and sorting read of a source cell, kept until the
    // source changes: the chain below is several models deep, and a sort
    // asks each row many times.
    QVariant cached(const QModelIndex &index, int role) const;
    void dropCache();
    void dropCache(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    bool genericLessThan(const QModelIndex &left, const QModelIndex &right) const;
    bool valueLessThan(const QVariant &left, const QVariant &right) const;

    QStringList mCategories;
    QStringList mPriorities;
    Chronex::CalFilter *mCalFilter = nullptr;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    QSharedPointer<Orvane::Prefs> mPreferences;

    struct CacheKey {
        int row;
        int column;
        quintptr id;
        bool operator==(const CacheKey &o) const { return row == o.row && column == o.column && id == o.id; }
    };
    friend size_t qHash(const CacheKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.row, key.column, key.id);
    }
    // One table per role: a pass over the rows reads one role of each,
    // and a table of that role alone stays small enough to be quick to
    // search when the rows are many.
    using CacheTable = QHash<CacheKey, QVariant>;
    CacheTable &cacheTable(int role) const;
    mutable QList<std::pair<int, CacheTable>> mCache;

    // The search reads one text of every row at each keystroke. Those
    // texts are kept one after another in one buffer, in the order the
    // search first read them (the order it reads them again), instead of
    // as values that share the entries' own texts, scattered over the
    // heap: a keystroke then reads memory in order and writes none. The
    // view is valid until the next text is cached.
    QStringView cachedText(const QModelIndex &index, int role) const;
    struct TextSpan {
        qsizetype offset;
        qsizetype length;
    };
    mutable QHash<CacheKey, TextSpan> mTexts;
    mutable QString mTextBuffer;
    mutable int mTextRole = -1;
    mutable qsizetype mStaleText = 0;
    QCollator mCollator;
    QList<QMetaObject::Connection> mCacheConnections;
};
