/*
 * Turns vCard bytes into contacts in one pass. Reader::read() joins folded and soft-broken lines
 * into logical lines and gives each to handle(), which parses it into a Property and tracks
 * whether a card is open. Names go straight into the current card, while addresses wait with a
 * rank until finishCard() sorts them and stores the card. A structured name is decoded first, then
 * split at its separators, then unescaped; unescaping earlier would split it at escaped
 * separators.
 */
#include "vcardconverter.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

#include "pellumlog.h"
#include "talcontentline.h"
#include "talemailaddress.h"

namespace Pellum {

namespace {

// A short, printable piece of a bad line for a warning.
QString excerpt(const QByteArray &line)
{
    QString text = QString::fromUtf8(line.left(80));
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    if (line.size() > 80) {
        text += QChar(0x2026);
    }
    return text;
}

struct Param {
    QByteArray key; // upper case; TYPE for a bare 2.1 parameter
    QByteArray value;
};

struct Property {
    QByteArray name; // upper case, without group
    QList<Param> params;
    QByteArray value;

    // Looks through every parameter with this key and each item of its comma-separated list, so
    // PREF is found in both TYPE=INTERNET,PREF and TYPE=INTERNET;TYPE=PREF. The key must be upper
    // case, as parseLine() stores it; the value may be in either case.
    bool hasParam(const QByteArray &key, const QByteArray &value) const
    {
        for (const Param &p : params) {
            if (p.key == key) {
                const QList<QByteArray> values = p.value.split(',');
                for (const QByteArray &v : values) {
                    if (v.trimmed().compare(value, Qt::CaseInsensitive) == 0) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The first parameter with the key counts, and its list is not split. Absent and empty values
    // look the same to the caller.
    QByteArray param(const QByteArray &key) const
    {
        for (const Param &p : params) {
            if (p.key == key) {
                return p.value;
            }
        }
        return QByteArray();
    }

    bool isQuotedPrintable() const
    {
        // The last test catches the bare 2.1 form ;QUOTED-PRINTABLE, which parseLine() files under
        // TYPE.
        return hasParam("ENCODING", "QUOTED-PRINTABLE") || hasParam("ENCODING", "Q")
            || hasParam("TYPE", "QUOTED-PRINTABLE");
    }
};

// A line with nothing before its parameters is read as a property without
// a name, which no reader looks at.
std::optional<Property> parseLine(const QByteArray &line)
{
    const std::optional<TalContentLine> parts = TalContentLine::split(line);
    if (!parts) {
        return std::nullopt;
    }
    Property property;
    // Drops a group prefix: item1.EMAIL becomes EMAIL. Without a dot lastIndexOf() gives -1, so
    // mid(0) keeps the whole name.
    const qsizetype dot = parts->name.lastIndexOf('.');
    property.name = parts->name.mid(dot + 1).toUpper();
    for (const QByteArray &piece : parts->params) {
        const qsizetype eq = piece.indexOf('=');
        Param param;
        if (eq < 0) {
            param.key = "TYPE";
            param.value = piece;
        } else {
            param.key = piece.left(eq).trimmed().toUpper();
            param.value = piece.mid(eq + 1).trimmed();
            if (param.value.size() >= 2 && param.value.startsWith('"') && param.value.endsWith('"')) {
                param.value = param.value.mid(1, param.value.size() - 2);
            }
        }
        property.params.append(param);
    }
    property.value = parts->value;
    return property;
}

// The raw bytes of a value as text, undoing its transfer encoding and
// character set; backslash escapes are left for the caller.
QString decodeValue(const Property &property)
{
    QByteArray bytes = property.value;
    if (property.isQuotedPrintable()) {
        bytes = TalContentLine::decodeQuotedPrintable(bytes, TalContentLine::TrailingEquals::Keep);
    } else if (property.hasParam("ENCODING", "B") || property.hasParam("ENCODING", "BASE64")) {
        bytes = QByteArray::fromBase64(bytes);
    } else {
        const QByteArray encoding = property.param("ENCODING");
        if (!encoding.isEmpty() && encoding.compare("8BIT", Qt::CaseInsensitive) != 0
            && encoding.compare("7BIT", Qt::CaseInsensitive) != 0) {
            qCWarning(PELLUM_LOG) << "Unknown vCard encoding" << encoding << "of" << property.name
                                  << "- reading the value as it stands";
        }
    }

    const QByteArray charset = property.param("CHARSET");
    if (!charset.isEmpty() && charset.compare("UTF-8", Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(bytes);
        }
        qCWarning(PELLUM_LOG) << "Unknown character set" << charset << "in a vCard; reading it as UTF-8";
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString runs the decoder, so hasError() has to be asked after it. A lone
    // byte F6 is not valid UTF-8; Latin-1, which accepts any byte, then reads it as ö.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        qCWarning(PELLUM_LOG) << "vCard text of" << property.name << "is not valid UTF-8; reading it as Latin-1";
        return QString::fromLatin1(bytes);
    }
    return text;
}

// Undoes \, \; \: and \\; \n and control characters become blanks (names
// and addresses are single lines).
QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept. Taking each pair in one
        // step makes \\n a backslash and the letter n, not a blank.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            c = (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QLatin1Char(' ') : next;
        }
        out += c.category() == QChar::Other_Control ? QLatin1Char(' ') : c;
    }
    return out;
}

// Splits at sep where it is not escaped by a backslash.
QList<QStringView> splitUnescaped(QStringView text, QChar sep)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the escaped character, so a\;b;c splits into a\;b and c. The backslashes stay in
        // the parts for unescape().
        if (text.at(i) == QLatin1Char('\\')) {
            ++i;
        } else if (text.at(i) == sep) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest is appended even when it is empty, so there is at least one part. The views point
    // into the caller's string, which must outlive them.
    parts.append(text.mid(start));
    return parts;
}

// N: family;given;additional;prefixes;suffixes, each possibly a list.
QString nameFromParts(const QString &value)
{
    const QList<QStringView> parts = splitUnescaped(value, QLatin1Char(';'));
    const auto part = [&](int i) {
        if (i >= parts.size()) {
            return QString();
        }
        QStringList values;
        for (const QStringView v : splitUnescaped(parts.at(i), QLatin1Char(','))) {
            values.append(unescape(v).simplified());
        }
        values.removeAll(QString());
        return values.join(QLatin1Char(' '));
    };
    // Puts the parts in spoken order: Doe;Ann;Q.;Dr.; becomes Dr. Ann Q. Doe. Missing and empty
    // parts are dropped so that they leave no extra blanks.
    QStringList name{part(3), part(1), part(2), part(0), part(4)};
    name.removeAll(QString());
    return name.join(QLatin1Char(' '));
}

struct Email {
    QString address;
    int rank; // lower is more preferred
};

// Holds the state of one parse: mCard and mEmails belong to the open card, mCards to the finished
// ones. Nothing resets mCards, so an object serves one call of read().
class Reader
{
public:
    Addressee::List read(const QByteArray &data)
    {
        QByteArray input = data;
        if (input.startsWith("\xEF\xBB\xBF")) {
            input.remove(0, 3);
        }
        QByteArray logical;
        // Tells "no line yet" from an empty line: until a line has been taken, there is nothing to
        // continue.
        bool haveLogical = false;
        bool quotedPrintable = false;
        for (QByteArray line : input.split('\n')) {
            if (line.endsWith('\r')) {
                line.chop(1);
            }
            // Folding is undone by removing exactly one blank or tab; further ones belong to the
            // value.
            if (haveLogical && !line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t')) {
                logical += line.mid(1);
                continue;
            }
            // A quoted-printable soft break: '=' ends the line, the value goes on.
            if (haveLogical && quotedPrintable && logical.endsWith('=')) {
                // The break mark has to go before the lines are joined, or it would be decoded
                // together with the next characters: Ann=20= followed by Doe becomes Ann=20Doe.
                logical.chop(1);
                logical += line;
                continue;
            }
            if (haveLogical) {
                // A line can be handled only when the next one turns out not to continue it, hence
                // the second call after the loop for the last line.
                handle(logical);
            }
            logical = line;
            haveLogical = true;
            quotedPrintable = isQuotedPrintableLine(line);
        }
        if (haveLogical) {
            handle(logical);
        }
        if (mInCard) {
            qCWarning(PELLUM_LOG) << "vCard without END:VCARD at the end of the data; keeping it";
            finishCard();
        }
        return mCards;
    }

private:
    static bool isQuotedPrintableLine(const QByteArray &line)
    {
        const std::optional<Property> property = parseLine(line);
        return property && property->isQuotedPrintable();
    }

    void handle(const QByteArray &line)
    {
        if (line.trimmed().isEmpty()) {
            return;
        }
        const std::optional<Property> property = parseLine(line);
        if (!property) {
            if (mInCard) {
                qCWarning(PELLUM_LOG).noquote() << "Skipping a vCard line without ':':" << excerpt(line);
            } else {
                warnOutside(line);
            }
            return;
        }
        if (property->name == "BEGIN" && property->value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            if (mInCard) {
                qCWarning(PELLUM_LOG) << "BEGIN:VCARD inside an unfinished vCard; keeping the unfinished one";
                finishCard();
            }
            mInCard = true;
            return;
        }
        if (!mInCard) {
            if (property->name == "END" && property->value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
                qCWarning(PELLUM_LOG) << "END:VCARD without BEGIN:VCARD";
            } else {
                warnOutside(line);
            }
            return;
        }
        if (property->name == "END" && property->value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            finishCard();
        } else if (property->name == "FN") {
            // The first FN that is not blank wins; later ones are ignored.
            if (mCard.formattedName().isEmpty()) {
                mCard.setFormattedName(unescape(decodeValue(*property)).simplified());
            }
        } else if (property->name == "N") {
            if (mCard.name().isEmpty()) {
                mCard.setName(nameFromParts(decodeValue(*property)));
            }
        } else if (property->name == "EMAIL") {
            addEmail(*property);
        }
    }

    void addEmail(const Property &property)
    {
        const QString value = unescape(decodeValue(property));
        QString address;
        QString name;
        TalEmailAddress::extractEmailAddressAndName(value, address, name);
        if (address.isEmpty()) {
            qCWarning(PELLUM_LOG).noquote() << "Skipping a vCard EMAIL without an address:" << excerpt(property.value);
            return;
        }
        // Lower ranks come first: PREF=1 and TYPE=PREF both give 1, PREF=2 gives 2, and an address
        // with neither a positive PREF number nor TYPE=PREF keeps 1000.
        int rank = 1000;
        bool ok = false;
        const int pref = property.param("PREF").toInt(&ok);
        if (ok && pref > 0) {
            rank = pref;
        } else if (property.hasParam("TYPE", "PREF")) {
            rank = 1;
        }
        mEmails.append(Email{address, rank});
    }

    void finishCard()
    {
        // The sort is stable, so equal ranks keep the order of the data: ranks 1000, 2, 1000 give
        // second, first, third. insertEmail() then appends and skips duplicates, so a repeated
        // address keeps its best place.
        std::stable_sort(mEmails.begin(), mEmails.end(),
                         [](const Email &a, const Email &b) { return a.rank < b.rank; });
        for (const Email &email : std::as_const(mEmails)) {
            mCard.insertEmail(email.address);
        }
        mCards.append(mCard);
        // Clears what belongs to the finished card, or its names and addresses would carry over
        // into the next one.
        mCard = Addressee();
        mEmails.clear();
        mInCard = false;
    }

    void warnOutside(const QByteArray &line)
    {
        // Warns once for each Reader, so that a long text without cards does not flood the log.
        if (!mWarnedOutside) {
            qCWarning(PELLUM_LOG).noquote() << "Ignoring text outside a vCard:" << excerpt(line);
            mWarnedOutside = true;
        }
    }

    Addressee::List mCards;
    Addressee mCard;
    QList<Email> mEmails;
    bool mInCard = false;
    bool mWarnedOutside = false;
};

} // namespace

Addressee::List VCardConverter::parseVCards(const QByteArray &data)
{
    return Reader().read(data);
}

} // namespace Pellum
