#pragma once

#include "customproperties.h"
#include "duration.h"

#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace Chronex {

// A reminder of an incidence (VALARM). An alarm may be switched off without
// being removed; a switched-off alarm is kept and written, marked disabled.
class Alarm : public CustomProperties
{
public:
    using Ptr = QSharedPointer<Alarm>;
    using List = QList<Ptr>;

    enum Type { Invalid, Display, Procedure, Email, Audio };

    Alarm() = default;
    Ptr clone() const { return Ptr(new Alarm(*this)); }

    Type type() const { return mType; }
    void setType(Type type) { mType = type; }
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }

    QString text() const { return mText; }
    void setText(const QString &text) { mText = text; }

    // Trigger: an absolute time, or an offset from the incidence's start
    // (or, with an end offset, from its end / due time).
    bool hasTime() const { return mTime.isValid(); }
    QDateTime time() const { return mTime; }
    void setTime(const QDateTime &time);
    bool hasStartOffset() const { return !mTime.isValid() && !mEndRelative; }
    bool hasEndOffset() const { return !mTime.isValid() && mEndRelative; }
    Duration startOffset() const { return mEndRelative ? Duration() : mOffset; }
    void setStartOffset(const Duration &offset);
    Duration endOffset() const { return mEndRelative ? mOffset : Duration(); }
    void setEndOffset(const Duration &offset);

    int repeatCount() const { return mRepeatCount; }
    Duration snoozeTime() const { return mSnooze; }
    void setRepetition(int count, const Duration &snooze);

    // Lines of the VALARM this layer does not interpret (raw iCalendar text).
    QStringList preservedProperties() const { return mPreserved; }
    void setPreservedProperties(const QStringList &lines) { mPreserved = lines; }

    bool operator==(const Alarm &other) const;

private:
    QDateTime mTime;
    Duration mOffset;
    Duration mSnooze;
    QString mText;
    QStringList mPreserved;
    int mRepeatCount = 0;
    Type mType = Display;
    bool mEnabled = true;
    bool mEndRelative = false;
};

} // namespace Chronex
