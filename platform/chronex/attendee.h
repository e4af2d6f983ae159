#pragma once

#include "customproperties.h"
#include "person.h"

#include <QList>
#include <QString>

namespace Chronex {

// One participant of an incidence, with the answer it gave and whether the
// organizer asked for a reply (RSVP).
class Attendee
{
public:
    using List = QList<Attendee>;

    enum PartStat {
        NeedsAction,
        Accepted,
        Declined,
        Tentative,
        Delegated,
        Completed,
        InProcess,
        None, // no status given at all
    };
    enum Role {
        ReqParticipant,
        OptParticipant,
        NonParticipant,
        Chair,
    };

    Attendee() = default;
    Attendee(const QString &name, const QString &email, bool rsvp = false, PartStat status = NeedsAction,
             Role role = ReqParticipant, const QString &uid = QString());

    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    QString email() const { return mEmail; }
    void setEmail(const QString &email) { mEmail = email; }
    QString fullName() const { return Person(mName, mEmail).fullName(); }
    bool isNull() const { return mName.isEmpty() && mEmail.isEmpty(); }

    PartStat status() const { return mStatus; }
    void setStatus(PartStat status) { mStatus = status; }
    Role role() const { return mRole; }
    void setRole(Role role) { mRole = role; }
    bool RSVP() const { return mRsvp; }
    void setRSVP(bool rsvp) { mRsvp = rsvp; }
    QString uid() const { return mUid; }
    void setUid(const QString &uid) { mUid = uid; }
    QString delegate() const { return mDelegate; }
    void setDelegate(const QString &delegate) { mDelegate = delegate; }
    QString delegator() const { return mDelegator; }
    void setDelegator(const QString &delegator) { mDelegator = delegator; }

    // Parameters of the attendee line this layer does not interpret, kept so
    // that they survive reading and writing a file (raw "NAME=value" texts).
    QStringList extraParameters() const { return mExtraParameters; }
    void setExtraParameters(const QStringList &parameters) { mExtraParameters = parameters; }

    bool operator==(const Attendee &other) const;
    bool operator!=(const Attendee &other) const { return !(*this == other); }

private:
    QString mName;
    QString mEmail;
    QString mUid;
    QString mDelegate;
    QString mDelegator;
    QStringList mExtraParameters;
    PartStat mStatus = NeedsAction;
    Role mRole = ReqParticipant;
    bool mRsvp = false;
};

} // namespace Chronex
