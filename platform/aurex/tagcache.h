#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace Aurex {

// The colours of tags, as the open stores keep them.
class TagCache : public QObject
{
    Q_OBJECT
public:
    static TagCache *instance();

    // The colour of the first open store that has one for the tag; invalid
    // when none has.
    QColor tagColor(const QString &name) const;

private:
    explicit TagCache(QObject *parent = nullptr);
};

} // namespace Aurex
