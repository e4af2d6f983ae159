#pragma once

#include "tag.h"
#include "taljob.h"

namespace Aurex {

// Fetches the tags of every open store: the categories in use and those
// with a colour, each name once, sorted case-insensitively. Starts by
// itself on the next turn of the event loop.
class TagFetchJob : public TalJob
{
    Q_OBJECT
public:
    explicit TagFetchJob(QObject *parent = nullptr);
    ~TagFetchJob() override;

    // Valid once result() was emitted.
    Tag::List tags() const;

    void start() override;

private:
    Tag::List mTags;
    bool mStarted = false;
};

} // namespace Aurex
