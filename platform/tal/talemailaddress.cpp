/*
 * Splits the text of one mail address into address and display name, and joins the two again.
 * Extraction blanks control characters, lets scan() sort the text into display words, comments and
 * the <...> part, and then picks the address from those pieces. normalizedAddress() goes the other
 * way and quotes a name when needed, with escapes that scan() undoes.
 */
#include "talemailaddress.h"

#include <QStringList>
#include <QUrl>

namespace {

// Each control character or line break becomes a blank instead of vanishing, so the words on
// either side stay apart.
QString withoutControls(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
        }
    }
    return out;
}

QString cleanAddress(const QString &address)
{
    QString out = address.trimmed();
    // Brackets left over from a quote that never closed.
    if (out.startsWith(QLatin1Char('<'))) {
        out.remove(0, 1);
    }
    if (out.endsWith(QLatin1Char('>'))) {
        out.chop(1);
    }
    // The prefix is 7 characters long and matches in any case. "mailto:a%2Bb?subject=c" ends up as
    // "a+b".
    if (out.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        out = QUrl::fromPercentEncoding(out.mid(7).toUtf8()).trimmed();
        // A mailto link may carry headers after '?'.
        const qsizetype query = out.indexOf(QLatin1Char('?'));
        if (query >= 0) {
            out.truncate(query);
        }
    }
    return out;
}

// The pieces of one address, read in a single pass.
struct Pieces {
    QString display; // words and quoted strings outside <> and ()
    QString comment; // outermost comments, one blank apart
    QString angle; // the first <...>
    bool hasAngle = false;
};

// A small state machine that never fails: a quote, comment or bracket left open simply runs to the
// end of the text, and what was collected is kept.
Pieces scan(const QString &text)
{
    Pieces p;
    // Dropped: a second <...>, which names no second address here.
    enum { Plain, Quoted, Comment, Angle, Dropped } state = Plain;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash as the last character escapes nothing, which keeps the ++i below within the
        // text. Only quotes and comments honour escapes.
        const bool escaped = c == QLatin1Char('\\') && i + 1 < text.size();
        switch (state) {
        case Plain:
            if (c == QLatin1Char('"')) {
                state = Quoted;
            } else if (c == QLatin1Char('(')) {
                state = Comment;
                depth = 1;
                if (!p.comment.isEmpty()) {
                    p.comment += QLatin1Char(' ');
                }
            } else if (c == QLatin1Char('<')) {
                state = p.hasAngle ? Dropped : Angle;
                p.hasAngle = true;
            } else {
                p.display += c;
            }
            break;
        case Quoted:
            if (escaped) {
                p.display += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                state = Plain;
            } else {
                p.display += c;
            }
            break;
        case Comment:
            if (escaped) {
                p.comment += text.at(++i);
                break;
            }
            if (c == QLatin1Char('(')) {
                // Inner brackets stay in the text and only the outermost pair is dropped: "(a (b)
                // c)" gives "a (b) c".
                ++depth;
            } else if (c == QLatin1Char(')') && --depth == 0) {
                state = Plain;
                break;
            }
            p.comment += c;
            break;
        case Angle:
        case Dropped:
            if (c == QLatin1Char('>')) {
                state = Plain;
            } else if (state == Angle) {
                p.angle += c;
            }
            break;
        }
    }
    return p;
}

bool needsQuotes(const QString &name)
{
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (const QChar c : name) {
        if (specials.contains(c)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns true when either part was found, so a caller that needs an address must check email
// itself. text must not be the same object as email or name, since both are cleared before it is
// read.
bool TalEmailAddress::extractEmailAddressAndName(const QString &text, QString &email, QString &name)
{
    email.clear();
    name.clear();
    const Pieces p = scan(withoutControls(text));

    // Any <...> decides the matter, even an empty one: the address is then empty and the display
    // words are not searched for an '@'.
    if (p.hasAngle) {
        email = cleanAddress(p.angle);
        name = p.display.simplified();
    } else {
        // Without <>, the last word with an '@' (or a mailto link) is the
        // address and the other words the name.
        QStringList words = p.display.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Searches from the end and takes one word out: "a@b Sales c@d" gives the address "c@d"
        // and the name "a@b Sales".
        for (qsizetype i = words.size() - 1; i >= 0; --i) {
            if (words.at(i).contains(QLatin1Char('@'))
                || words.at(i).startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
                email = cleanAddress(words.takeAt(i));
                break;
            }
        }
        name = words.join(QLatin1Char(' ')).simplified();
    }
    // A comment serves as the name only when no other words are left.
    if (name.isEmpty()) {
        name = p.comment.simplified();
    }
    return !email.isEmpty() || !name.isEmpty();
}

QString TalEmailAddress::normalizedAddress(const QString &displayName, const QString &email)
{
    const QString name = withoutControls(displayName).simplified();
    const QString address = withoutControls(email).trimmed();
    if (address.isEmpty()) {
        return name;
    }
    if (name.isEmpty()) {
        return address;
    }
    if (!needsQuotes(name)) {
        return name + QLatin1String(" <") + address + QLatin1Char('>');
    }
    QString quoted = name;
    // Backslashes are doubled first; done second, this would also double the ones added before
    // quotes. A "B" becomes A \"B\".
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1String("\" <") + address + QLatin1Char('>');
}
