/*
 * Converts between a mailbox text and its two parts. fullName() quotes and escapes a name with
 * special characters and fromFullName() takes that quoting off again, so a change to one has to be
 * matched in the other.
 */
#include "person.h"

namespace Chronex {

Person::Person(const QString &name, const QString &email)
    : mName(name)
    , mEmail(email)
{
}

Person Person::fromFullName(const QString &fullName)
{
    const QString text = fullName.trimmed();
    // The last brackets are the ones used, so a '<' in the name stays there: "a < b <x>" gives the
    // name "a < b" and the address "x".
    const int open = text.lastIndexOf(QLatin1Char('<'));
    const int close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) {
        QString name = text.left(open).trimmed();
        // Without the length check a lone quote mark would count as both the opening and the
        // closing one.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2).replace(QLatin1String("\\\""), QLatin1String("\""));
        return Person(name, text.mid(open + 1, close - open - 1).trimmed());
    }
    if (text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char(' ')))
        return Person(QString(), text);
    return Person(text, QString());
}

QString Person::fullName() const
{
    if (mEmail.isEmpty())
        return mName;
    if (mName.isEmpty())
        return mEmail;
    QString name = mName;
    // RFC 5322 specials force a quoted display name.
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool needsQuotes = false;
    for (const QChar c : name) {
        if (specials.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    // A name that already has quotes at both ends is not quoted again.
    if (needsQuotes && !(name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))))
        name = QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
    return name + QLatin1String(" <") + mEmail + QLatin1Char('>');
}

bool Person::operator==(const Person &other) const
{
    return mName == other.mName && mEmail == other.mEmail;
}

} // namespace Chronex
