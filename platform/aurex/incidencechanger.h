#pragma once

#include "collection.h"
#include "item.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace Aurex {

class EntityTreeModel;
class IncidenceChangerPrivate;

// Creates, modifies and deletes stored incidences.
//
// Every write answers at once: -1 when the store refuses it (no right,
// unknown item or collection, an invalid incidence, a file that cannot be
// written); nothing has changed then, in memory or on disk, and
// lastErrorString() says why. Otherwise it answers a change id (0 or more):
// the change is stored, and the calendars' observers and then this
// changer's finished signal hear of it on a later turn of the event loop,
// never inside the call.
//
// Between startAtomicOperation() and endAtomicOperation() the writes are
// one operation: they are stored together at the end, or, when one of them
// was refused or the files cannot be written, none is (their finished
// signals then carry ResultCodeRolledback).
class IncidenceChanger : public QObject
{
    Q_OBJECT
public:
    enum ChangeType {
        ChangeTypeCreate = 0,
        ChangeTypeModify = 1,
        ChangeTypeDelete = 2,
    };
    Q_ENUM(ChangeType)

    enum ResultCode {
        ResultCodeSuccess = 0,
        ResultCodeRolledback,
        ResultCodeStoreError,
    };
    Q_ENUM(ResultCode)

    explicit IncidenceChanger(EntityTreeModel *model, QObject *parent = nullptr);
    ~IncidenceChanger() override;

    EntityTreeModel *model() const;

    // Into collection, or, for an invalid collection, the default
    // collection when it takes new entries, else the first collection that
    // does. An incidence without uid gets a new one.
    int createIncidence(const Chronex::Incidence::Ptr &incidence, const Collection &collection = Collection(),
                        QWidget *parent = nullptr);
    // The item carries the changed incidence. originalPayload, the version
    // the caller started from, is not needed by the store.
    int modifyIncidence(const Item &item, const Chronex::Incidence::Ptr &originalPayload = Chronex::Incidence::Ptr(),
                        QWidget *parent = nullptr);
    // Deleting a series deletes its exceptions too.
    int deleteIncidence(const Item &item, QWidget *parent = nullptr);
    int deleteIncidences(const Item::List &items, QWidget *parent = nullptr);

    // Whether this changer deleted the item lately (the last thousand).
    bool deletedRecently(Item::Id id) const;

    void startAtomicOperation(const QString &operationDescription = QString());
    void endAtomicOperation();

    Collection defaultCollection() const;
    void setDefaultCollection(const Collection &collection);

    // Why the last refused write was refused.
    QString lastErrorString() const;

    // Finished signals are waiting for the event loop.
    bool hasPendingResults() const;

Q_SIGNALS:
    void createFinished(int changeId, const Aurex::Item &item, Aurex::IncidenceChanger::ResultCode resultCode,
                        const QString &errorString);
    void modifyFinished(int changeId, const Aurex::Item &item, Aurex::IncidenceChanger::ResultCode resultCode,
                        const QString &errorString);
    void deleteFinished(int changeId, const QList<Aurex::Item::Id> &itemIdList,
                        Aurex::IncidenceChanger::ResultCode resultCode, const QString &errorString);

private:
    friend class IncidenceChangerPrivate;
    std::unique_ptr<IncidenceChangerPrivate> d;
};

} // namespace Aurex
