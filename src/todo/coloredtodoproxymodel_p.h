// Not part of the Orvane interface: private to src/todo, not installed.
#pragma once

#include <QIdentityProxyModel>
#include <QSharedPointer>

namespace Orvane {
class Prefs;
}

// The to-do rows with their rich tooltip and the overdue and due-today
// backgrounds of the preferences ("today" and "now" come from TalClock).
class ColoredTodoProxyModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit ColoredTodoProxyModel(const QSharedPointer<Orvane::Prefs> &preferences, QObject *parent = nullptr);
    ~ColoredTodoProxyModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QSharedPointer<Orvane::Prefs> mPreferences;
};
