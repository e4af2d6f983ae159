#pragma once

#include <QString>

// E-mail addresses as people write and drop them: "Jane Doe <jane@example.org>",
// "\"Doe, Jane\" <jane@example.org>", "jane@example.org (Jane Doe)",
// "mailto:jane@example.org", or a bare name.
class TalEmailAddress
{
public:
    // Splits one address into its address part and its display name:
    // quotes and escapes are removed from the name, a comment stands in for
    // a missing name, "mailto:" and its percent-encoding are undone, control
    // characters become blanks and runs of blanks in the name become one.
    // Text without an address part is all name. Commas do not separate
    // addresses here: "Doe, Jane" is one name. Returns whether either part
    // is non-empty.
    static bool extractEmailAddressAndName(const QString &text, QString &email, QString &name);

    // "name <email>", the name quoted when it holds characters that would
    // change the address's meaning; only the name or only the address when
    // the other is empty.
    static QString normalizedAddress(const QString &displayName, const QString &email);
};
