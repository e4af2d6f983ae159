#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

namespace Aurex {

// Keeps the rows of a storage model whose mime type (the entity tree
// model's MimeTypeRole) is one of the inclusion filters; without filters,
// every row. Rows keep the source's order and tree.
class EntityMimeTypeFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit EntityMimeTypeFilterModel(QObject *parent = nullptr);
    ~EntityMimeTypeFilterModel() override;

    void addMimeTypeInclusionFilter(const QString &mimeType);
    void addMimeTypeInclusionFilters(const QStringList &mimeTypes);
    QStringList mimeTypeInclusionFilters() const;
    void clearFilters();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QStringList mIncluded;
};

} // namespace Aurex
