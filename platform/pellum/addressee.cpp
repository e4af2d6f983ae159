/*
 * Holds a contact's names and addresses as plain values. The order of the address list carries the
 * preference: insertEmail() puts a preferred address at index 0, and preferredEmail() and
 * fullEmail() read it from there.
 */
#include "addressee.h"

#include "talemailaddress.h"

namespace Pellum {

QString Addressee::formattedName() const
{
    return mFormattedName;
}

void Addressee::setFormattedName(const QString &name)
{
    mFormattedName = name;
}

QString Addressee::name() const
{
    return mName;
}

void Addressee::setName(const QString &name)
{
    mName = name;
}

QString Addressee::realName() const
{
    return mFormattedName.isEmpty() ? mName : mFormattedName;
}

QStringList Addressee::emails() const
{
    return mEmails;
}

void Addressee::insertEmail(const QString &email, bool preferred)
{
    const QString address = email.trimmed();
    if (address.isEmpty()) {
        return;
    }
    for (qsizetype i = 0; i < mEmails.size(); ++i) {
        if (mEmails.at(i).compare(address, Qt::CaseInsensitive) == 0) {
            if (preferred) {
                // The spelling stored first stays. Preferring c in the list a, b, c gives c, a, b.
                mEmails.move(i, 0);
            }
            return;
        }
    }
    if (preferred) {
        mEmails.prepend(address);
    } else {
        mEmails.append(address);
    }
}

QString Addressee::preferredEmail() const
{
    // For an empty list value() returns an empty string, where at(0) would be out of range.
    return mEmails.value(0);
}

QString Addressee::fullEmail() const
{
    const QString address = preferredEmail();
    if (address.isEmpty()) {
        return QString();
    }
    return TalEmailAddress::normalizedAddress(realName(), address);
}

bool Addressee::isEmpty() const
{
    return mFormattedName.isEmpty() && mName.isEmpty() && mEmails.isEmpty();
}

} // namespace Pellum
