#pragma once

#include "collection.h"
#include "taljob.h"

namespace Aurex {

// Stores a changed collection (name, colour, icon, display name, item
// rights) in the store that holds it. Starts by itself on the next turn of
// the event loop; result() follows once the store has reported the change,
// with an error text when it could not be stored.
class CollectionModifyJob : public TalJob
{
    Q_OBJECT
public:
    explicit CollectionModifyJob(const Collection &collection, QObject *parent = nullptr);
    ~CollectionModifyJob() override;

    Collection collection() const;

    void start() override;

private:
    Collection mCollection;
    bool mStarted = false;
};

} // namespace Aurex
