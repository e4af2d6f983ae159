/*
 * Decides which to-do rows a view shows and in what order. A filter setter stores its value and
 * invalidates the rows, whereupon Qt asks filterAcceptsRow() again; a sort asks lessThan(), which
 * may first part completed to-dos from open ones, then applies the column's rule and falls back on
 * comparing values and summaries. Both read the source through mutable caches keyed by cell
 * position, so the source's change signals have to clear these before Qt filters or sorts anew. A
 * new filter leaves the caches alone, as it changes nothing in the source.
 */
#include "todoviewsortfilterproxymodel_p.h"

#include "orvane_debug.h"
#include "prefs.h"
#include "todocompare_p.h"

#include "calfilter.h"
#include "todomodel.h"

#include <QDateTime>
#include <QRegularExpression>

using Aurex::TodoModel;

TodoViewSortFilterProxyModel::TodoViewSortFilterProxyModel(const QSharedPointer<Orvane::Prefs> &preferences,
                                                           QObject *parent)
    : QSortFilterProxyModel(parent)
    , mPreferences(preferences)
{
    // Summaries sort as people read them: "apple" before "Banana", "école"
    // next to "ecole".
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
    // valueLessThan() compares texts with this collator itself, so the case rule given to the base
    // class has to be repeated here.
    mCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

TodoViewSortFilterProxyModel::~TodoViewSortFilterProxyModel() = default;

void TodoViewSortFilterProxyModel::setSourceModel(QAbstractItemModel *model)
{
    // The old model may live on; still connected, its changes would keep emptying the cache filled
    // from the new one.
    for (const auto &c : std::as_const(mCacheConnections))
        disconnect(c);
    mCacheConnections.clear();
    dropCache();
    // Connected before the base class connects its own handlers, so that
    // the cache is gone before it re-filters or re-sorts.
    if (model) {
        // Row, layout and reset changes drop the cache both before and after: a value read in
        // between would otherwise stay under a row number that no longer fits.
        const auto drop = [this] { dropCache(); };
        // A changed row drops what was read of it alone: an edit costs
        // its row, not the whole cache.
        mCacheConnections << connect(
            model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) { dropCache(topLeft, bottomRight); })
                          << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, drop)
                          << connect(model, &QAbstractItemModel::rowsInserted, this, drop)
                          << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, drop)
                          << connect(model, &QAbstractItemModel::rowsRemoved, this, drop)
                          << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, drop)
                          << connect(model, &QAbstractItemModel::rowsMoved, this, drop)
                          << connect(model, &QAbstractItemModel::columnsInserted, this, drop)
                          << connect(model, &QAbstractItemModel::columnsRemoved, this, drop)
                          << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, drop)
                          << connect(model, &QAbstractItemModel::layoutChanged, this, drop)
                          << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, drop)
                          << connect(model, &QAbstractItemModel::modelReset, this, drop);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

TodoViewSortFilterProxyModel::CacheTable &TodoViewSortFilterProxyModel::cacheTable(int role) const
{
    // Only a few roles are in use, so a linear search does. The returned reference holds until a
    // role asked for the first time appends its table, which can move the others.
    for (auto &table : mCache) {
        if (table.first == role)
            return table.second;
    }
    mCache.append({role, CacheTable()});
    return mCache.last().second;
}

QVariant TodoViewSortFilterProxyModel::cached(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    CacheTable &table = cacheTable(role);
    // The key has no parent in it. Two sub-to-dos that are both row 0 under different parents
    // differ by the internal id alone, so the source model has to give them different ids.
    const CacheKey key{index.row(), index.column(), index.internalId()};
    const auto it = table.constFind(key);
    if (it != table.cend())
        return *it;
    const QVariant value = index.data(role);
    // An invalid value is stored as well: the lookup above tests for the key, not for a valid
    // value, so an empty cell is read from the source only once.
    table.insert(key, value);
    return value;
}

QStringView TodoViewSortFilterProxyModel::cachedText(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The text cache serves one role at a time; a text read under another role must not be found
    // under the same key.
    if (role != mTextRole) {
        mTexts.clear();
        mTextBuffer.clear();
        mStaleText = 0;
        mTextRole = role;
    }
    const CacheKey key{index.row(), index.column(), index.internalId()};
    auto it = mTexts.constFind(key);
    if (it == mTexts.cend()) {
        const QString text = index.data(role).toString();
        // The span is taken before the append, so the old buffer size is its offset. After "Buy
        // milk" (8 characters), "Call" gets offset 8 and length 4, and the buffer grows to 12.
        it = mTexts.insert(key, TextSpan{mTextBuffer.size(), text.size()});
        mTextBuffer.append(text);
    }
    return QStringView(mTextBuffer).sliced(it->offset, it->length);
}

void TodoViewSortFilterProxyModel::dropCache()
{
    mCache.clear();
    mTexts.clear();
    mTextBuffer.clear();
    mStaleText = 0;
}

void TodoViewSortFilterProxyModel::dropCache(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Up to 65 rows (a difference of 64) are dropped one by one; for a larger range, or one
    // without valid corners, clearing everything is simpler.
    if (!topLeft.isValid() || !bottomRight.isValid() || bottomRight.row() - topLeft.row() > 64) {
        dropCache();
        return;
    }
    const int columns = topLeft.model()->columnCount(topLeft.parent());
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // The whole row goes, not just the columns reported, so the to-do pointer cached at column
        // 0 is dropped when another column changes.
        for (int column = 0; column < columns; ++column) {
            const QModelIndex cell = topLeft.sibling(row, column);
            const CacheKey key{row, column, cell.internalId()};
            for (auto &table : mCache)
                table.second.remove(key);
            // The old text stays in the buffer, unread, until the buffer is
            // mostly such texts: an edit costs its row, not a copy of every
            // text.
            const auto text = mTexts.constFind(key);
            if (text != mTexts.cend()) {
                mStaleText += text->length;
                mTexts.erase(text);
            }
        }
    }
    // With 100 characters in the buffer, 50 stale ones are still kept and 51 clear it. The live
    // texts go too and are read again on demand.
    if (mStaleText > mTextBuffer.size() / 2) {
        mTexts.clear();
        mTextBuffer.clear();
        mStaleText = 0;
    }
}

void TodoViewSortFilterProxyModel::sort(int column, Qt::SortOrder order)
{
    // Set before the base class sorts, because lessThan() and genericLessThan() read the direction
    // during the sort.
    mSortOrder = order;
    QSortFilterProxyModel::sort(column, order);
}

void TodoViewSortFilterProxyModel::setCalFilter(Chronex::CalFilter *filter)
{
    // Only the pointer is compared, so passing the same filter again filters nothing anew. The
    // filter is not owned and has to outlive its use here, since filterAcceptsRow() calls it.
    if (filter == mCalFilter)
        return;
    mCalFilter = filter;
    invalidateRowsFilter();
}

void TodoViewSortFilterProxyModel::setCategoryFilter(const QStringList &categories)
{
    if (categories == mCategories)
        return;
    mCategories = categories;
    invalidateRowsFilter();
}

void TodoViewSortFilterProxyModel::setPriorityFilter(const QStringList &priorities)
{
    // Labels are turned into keys here, once, instead of for each row; priorityFilter() therefore
    // returns keys, not the labels passed in. An empty list ends up as no priority filter.
    mPriorities.clear();
    for (const QString &label : priorities)
        mPriorities << TodoCompare::priorityFilterKey(label);
    invalidateRowsFilter();
}

void TodoViewSortFilterProxyModel::setFilterRegularExpression(const QString &pattern)
{
    const QRegularExpression::PatternOptions options = filterCaseSensitivity() == Qt::CaseInsensitive
        ? QRegularExpression::CaseInsensitiveOption
        : QRegularExpression::NoPatternOption;
    QRegularExpression expression(pattern, options);
    if (!expression.isValid()) {
        qCWarning(calendarViewLog) << "Search text is no valid regular expression, searched as written:" << pattern
                                   << expression.errorString();
        // A half-typed "call (bob" is no valid expression because of its open bracket; escaped, it
        // finds exactly that text instead of hiding all rows.
        expression = QRegularExpression(QRegularExpression::escape(pattern), options);
    }
    QSortFilterProxyModel::setFilterRegularExpression(expression);
}

bool TodoViewSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *model = sourceModel();
    const QModelIndex index0 = model->index(sourceRow, 0, sourceParent);

    // The calendar filter first: a row it hides takes its whole subtree
    // with it, whatever the search text says.
    if (mCalFilter && index0.isValid()) {
        // While a calendar filter is set, a row without a to-do is hidden as well.
        const auto todo = cached(index0, TodoModel::TodoPointerRole).value<Chronex::Todo::Ptr>();
        if (!todo || !mCalFilter->filterIncidence(todo))
            return false;
    }

    bool result = true;
    const QRegularExpression expression = filterRegularExpression();
    if (!expression.pattern().isEmpty()) {
        // In Qt a key column of -1 means all columns; here it means the summary in column 0.
        const int keyColumn = filterKeyColumn() < 0 ? 0 : filterKeyColumn();
        const QModelIndex key = keyColumn == 0 ? index0 : model->index(sourceRow, keyColumn, sourceParent);
        // This view is matched at once, before the recursion below: caching further texts can move
        // the buffer it points into.
        const QStringView text = cachedText(key, filterRole());
        result = expression.isValid() ? expression.match(text).hasMatch()
                                      : text.contains(expression.pattern(), filterCaseSensitivity());
    }

    if (result) {
        if (!mPriorities.isEmpty()) {
            const QModelIndex priority = model->index(sourceRow, TodoModel::PriorityColumn, sourceParent);
            // The keys are texts, so the priority cell's edit value is compared as text too.
            result = mPriorities.contains(cached(priority, Qt::EditRole).toString());
        }
        if (!mCategories.isEmpty()) {
            const QModelIndex tags = model->index(sourceRow, TodoModel::CategoriesColumn, sourceParent);
            const QStringList names = cached(tags, Qt::EditRole).toStringList();
            // One common tag is enough: with Home and Work selected, a row tagged Work and Garden
            // counts as tagged.
            bool tagged = false;
            for (const QString &name : names) {
                if (mCategories.contains(name)) {
                    tagged = true;
                    break;
                }
            }
            if (tagged)
                return result;
            result = false;
        }
    }
    if (result || !index0.isValid())
        return result;

    // The row itself failed and can stay only as the path to a descendant that passes. Searching
    // "milk" keeps "Errands" if "Buy milk" lies below it. Each child goes through the full test,
    // calendar filter included, and the first hit ends the walk.
    const int children = model->rowCount(index0);
    for (int r = 0; r < children; ++r) {
        if (filterAcceptsRow(r, index0))
            return true;
    }
    return false;
}

bool TodoViewSortFilterProxyModel::valueLessThan(const QVariant &left, const QVariant &right) const
{
    const int leftType = left.metaType().id();
    // An invalid value sorts before a valid one. Two valid values of different types, such as the
    // number 3 and the text "3", count as equal: neither is less.
    if (leftType != right.metaType().id() || !left.isValid())
        return !left.isValid() && right.isValid();
    switch (leftType) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return left.toLongLong() < right.toLongLong();
    case QMetaType::Double:
        return left.toDouble() < right.toDouble();
    case QMetaType::QDate:
        return left.toDate() < right.toDate();
    case QMetaType::QDateTime:
        return left.toDateTime() < right.toDateTime();
    case QMetaType::QStringList:
        // Tag lists compare as one joined text, so the first tag weighs most and the order of tags
        // within a to-do matters.
        return mCollator.compare(left.toStringList().join(QLatin1Char(',')),
                                 right.toStringList().join(QLatin1Char(',')))
            < 0;
    default:
        return mCollator.compare(left.toString(), right.toString()) < 0;
    }
}

bool TodoViewSortFilterProxyModel::genericLessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant leftDisplay = cached(left, Qt::DisplayRole);
    const QVariant rightDisplay = cached(right, Qt::DisplayRole);
    // What the user sees decides whether cells are equal, while the sort role decides their order.
    // Cells that look different but have equal sort values get no summary order.
    if (leftDisplay != rightDisplay)
        return valueLessThan(cached(left, sortRole()), cached(right, sortRole()));
    // Equal cells keep ascending summary order in both directions.
    const QModelIndex leftSummary = left.siblingAtColumn(0);
    const QModelIndex rightSummary = right.siblingAtColumn(0);
    // For a descending sort Qt calls lessThan() with the two rows swapped. To learn whether
    // "apple" goes before "Banana" it passes Banana as left, so the sides are swapped back below
    // and apple still comes first.
    if (mSortOrder == Qt::AscendingOrder)
        return valueLessThan(cached(leftSummary, sortRole()), cached(rightSummary, sortRole()));
    return valueLessThan(cached(rightSummary, sortRole()), cached(leftSummary, sortRole()));
}

bool TodoViewSortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int column = left.column();
    const auto todoOf = [this](const QModelIndex &index) {
        // The pointer is read at column 0, as in filterAcceptsRow(), so filtering and sorting
        // share one cache entry per to-do.
        return cached(index.siblingAtColumn(0), TodoModel::TodoPointerRole).value<Chronex::Todo::Ptr>();
    };

    // The percent column is exempt: with open to-dos held on top in both directions, a descending
    // sort could not begin with 100. Two completed or two open rows go on to the column's own
    // rule.
    if (mPreferences && mPreferences->sortCompletedTodosSeparately() && column != TodoModel::PercentColumn) {
        const bool leftDone = cached(left.siblingAtColumn(TodoModel::PercentColumn), Qt::EditRole).toInt() == 100;
        const bool rightDone = cached(right.siblingAtColumn(TodoModel::PercentColumn), Qt::EditRole).toInt() == 100;
        // Open to-dos come first in both directions. Ascending, an open left row is less than a
        // completed right one; descending, Qt swaps the sides, so the answers turn round with
        // them.
        if (rightDone && !leftDone)
            return mSortOrder == Qt::AscendingOrder;
        if (leftDone && !rightDone)
            return mSortOrder == Qt::DescendingOrder;
    }

    switch (column) {
    case TodoModel::PriorityColumn: {
        const Chronex::Todo::Ptr l = todoOf(left);
        const Chronex::Todo::Ptr r = todoOf(right);
        const int c = TodoCompare::priority(l, r);
        if (c != 0)
            return c == -1;
        // Equal priorities are split by due date, but with 1 instead of -1 as "less", so the due
        // dates run against the direction of the column. The due date column treats its priority
        // tie the same way.
        const int d = TodoCompare::due(l, r);
        if (d != 0)
            return d == 1;
        break;
    }
    case TodoModel::PercentColumn: {
        const int lp = cached(left, Qt::DisplayRole).toInt();
        const int rp = cached(right, Qt::DisplayRole).toInt();
        // The to-dos are handed over only at 100 percent; for other rows the comparison gets null
        // pointers and just the numbers.
        const int c = TodoCompare::completion(lp, rp, lp == 100 ? todoOf(left) : Chronex::Todo::Ptr(),
                                              rp == 100 ? todoOf(right) : Chronex::Todo::Ptr());
        if (c != 0)
            return c == -1;
        break;
    }
    case TodoModel::StartDateColumn:
        // Returns directly, so to-dos that compare equal by start are not ordered by summary; the
        // completed date column does the same.
        return TodoCompare::start(todoOf(left), todoOf(right)) == -1;
    case TodoModel::DueDateColumn: {
        const Chronex::Todo::Ptr l = todoOf(left);
        const Chronex::Todo::Ptr r = todoOf(right);
        const int c = TodoCompare::due(l, r);
        if (c != 0)
            return c == -1;
        const int p = TodoCompare::priority(l, r);
        if (p != 0)
            return p == 1;
        break;
    }
    case TodoModel::CompletedDateColumn:
        return TodoCompare::completedDate(todoOf(left), todoOf(right)) == -1;
    default:
        break;
    }
    return genericLessThan(left, right);
}
