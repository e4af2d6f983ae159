#pragma once

#include "collection.h"

#include <QObject>
#include <QPointer>

class QItemSelection;
class QItemSelectionModel;

namespace Brisco {

// The calendars chosen in a selection model over a storage model (directly
// or through proxies): every selected row that carries a collection.
class CollectionSelection : public QObject
{
    Q_OBJECT
public:
    explicit CollectionSelection(QItemSelectionModel *selectionModel, QObject *parent = nullptr);
    ~CollectionSelection() override;

    QItemSelectionModel *model() const;

    Aurex::Collection::List selectedCollections() const;
    QList<Aurex::Collection::Id> selectedCollectionIds() const;
    bool contains(Aurex::Collection::Id id) const;
    bool hasSelection() const;

Q_SIGNALS:
    void selectionChanged(const Aurex::Collection::List &selected, const Aurex::Collection::List &deselected);
    void collectionSelected(const Aurex::Collection &collection);
    void collectionDeselected(const Aurex::Collection &collection);

private:
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

    QPointer<QItemSelectionModel> mModel;
};

} // namespace Brisco
