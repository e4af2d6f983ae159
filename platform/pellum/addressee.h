#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Pellum {

// One contact: its names and its e-mail addresses.
class Addressee
{
public:
    using List = QList<Addressee>;

    // The name as the contact wants it shown (a vCard's FN).
    QString formattedName() const;
    void setFormattedName(const QString &name);

    // The name built from its parts (a vCard's N).
    QString name() const;
    void setName(const QString &name);

    // The formatted name, else the name built from its parts.
    QString realName() const;

    // In order, the preferred one first. Addresses already held (compared
    // without regard to case) are not added again; a preferred one moves
    // to the front.
    QStringList emails() const;
    void insertEmail(const QString &email, bool preferred = false);
    // The first address, or empty.
    QString preferredEmail() const;

    // "Real Name <preferred address>"; empty when there is no address.
    QString fullEmail() const;

    // Neither a name nor an address.
    bool isEmpty() const;

private:
    QString mFormattedName;
    QString mName;
    QStringList mEmails;
};

} // namespace Pellum
