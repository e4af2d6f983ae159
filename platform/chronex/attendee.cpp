/*
 * Builds an attendee from its main fields and compares two of them field by field; the
 * uninterpreted parameters count too, so another order of them makes attendees unequal.
 */
#include "attendee.h"

namespace Chronex {

Attendee::Attendee(const QString &name, const QString &email, bool rsvp, PartStat status, Role role, const QString &uid)
    : mName(name)
    , mEmail(email)
    , mUid(uid)
    , mStatus(status)
    , mRole(role)
    , mRsvp(rsvp)
{
}

bool Attendee::operator==(const Attendee &other) const
{
    return mName == other.mName && mEmail == other.mEmail && mUid == other.mUid && mDelegate == other.mDelegate
        && mDelegator == other.mDelegator && mExtraParameters == other.mExtraParameters && mStatus == other.mStatus
        && mRole == other.mRole && mRsvp == other.mRsvp;
}

} // namespace Chronex
