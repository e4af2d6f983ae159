#pragma once

#include <QList>
#include <QString>

namespace Chronex {

// A name and an e-mail address (organizers, attendees).
class Person
{
public:
    using List = QList<Person>;

    Person() = default;
    Person(const QString &name, const QString &email);
    // Splits "Name <address>" (or a bare address) into its parts.
    static Person fromFullName(const QString &fullName);

    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }
    QString email() const { return mEmail; }
    void setEmail(const QString &email) { mEmail = email; }

    // "Name <address>", the address alone without a name, the name alone
    // without an address; names with special characters are quoted.
    QString fullName() const;
    bool isEmpty() const { return mName.isEmpty() && mEmail.isEmpty(); }

    bool operator==(const Person &other) const;
    bool operator!=(const Person &other) const { return !(*this == other); }

private:
    QString mName;
    QString mEmail;
};

} // namespace Chronex
