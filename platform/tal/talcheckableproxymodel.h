#pragma once

#include <QIdentityProxyModel>
#include <QPointer>

class QItemSelection;
class QItemSelectionModel;

// Adds a check box to column 0 of every row whose state is the row's
// selection in a separate selection model: checking a row selects it there,
// and selecting it there checks it. The selection model may be over the
// source model (the usual case) or over this proxy.
class TalCheckableProxyModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit TalCheckableProxyModel(QObject *parent = nullptr);
    ~TalCheckableProxyModel() override;

    // Not owned.
    void setSelectionModel(QItemSelectionModel *selectionModel);
    QItemSelectionModel *selectionModel() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    // The index of the selection model's own model that a proxy index stands for.
    QModelIndex selectionIndex(const QModelIndex &proxyIndex) const;
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

    QPointer<QItemSelectionModel> mSelectionModel;
    QMetaObject::Connection mSelectionConnection;
};
