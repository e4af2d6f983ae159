/*
 * Holds a message with its arguments and turns it into text on demand. Each subs() returns a copy
 * with one more argument, so calls chain and their order decides which placeholder a value fills.
 * The whole-number overloads go through withNumber(), which also records the count. build() picks
 * the text, through lookUp() or straight from the source, and substitute() fills it in last, so
 * translators are asked for the text with its placeholders. Domain, context and texts are kept as
 * bare pointers and must outlive the object, as string literals do.
 */
#include "tallocalizedstring.h"

#include <QCoreApplication>

#include <limits>

namespace {
QString lookUp(const char *domain, const char *context, const char *text, const char *plural, bool hasNumber,
               qlonglong number)
{
    if (!plural) {
        return QCoreApplication::translate(domain, text, context);
    }
    // Qt keeps one entry per plural message, under its plural text; when no
    // translator has it, English rules pick the form.
    const int n =
        int(qBound(qlonglong(std::numeric_limits<int>::min()), number, qlonglong(std::numeric_limits<int>::max())));
    const QString source = QString::fromUtf8(plural);
    // The -1 tells Qt that there is no count.
    const QString translated = QCoreApplication::translate(domain, plural, context, hasNumber ? n : -1);
    // A result equal to the plural source counts as untranslated. Then a count of 1 gives the
    // singular text, while 0, 5 or no count gives the plural one.
    if (translated != source) {
        return translated;
    }
    return hasNumber && number == 1 ? QString::fromUtf8(text) : source;
}
} // namespace

TalLocalizedString::TalLocalizedString() = default;

TalLocalizedString::TalLocalizedString(const char *domain, const char *context, const char *text, const char *plural)
    : mDomain(domain)
    , mContext(context)
    , mText(text)
    , mPlural(plural)
{
}

bool TalLocalizedString::isEmpty() const
{
    return !mText || !*mText;
}

QString TalLocalizedString::toString() const
{
    return build(true);
}

QString TalLocalizedString::untranslatedText() const
{
    return build(false);
}

QString TalLocalizedString::build(bool translate) const
{
    // Without a text the result is a null string, whatever arguments were added.
    if (isEmpty()) {
        return QString();
    }
    QString text;
    if (translate) {
        text = lookUp(mDomain, mContext, mText, mPlural, mHasNumber, mNumber);
    } else {
        // The same English rule as in lookUp(), applied without asking a translator.
        text = QString::fromUtf8(mPlural && !(mHasNumber && mNumber == 1) ? mPlural : mText);
    }
    return substitute(text, mArguments);
}

TalLocalizedString TalLocalizedString::withNumber(qlonglong number, const QString &text) const
{
    TalLocalizedString copy = *this;
    // Only the first whole number becomes the count, wherever it stands: subs(3).subs(1) keeps 3,
    // and the 1 merely fills %2.
    if (!copy.mHasNumber) {
        copy.mHasNumber = true;
        copy.mNumber = number;
    }
    copy.mArguments.append(text);
    return copy;
}

TalLocalizedString TalLocalizedString::subs(int value) const
{
    return withNumber(value, QString::number(value));
}

TalLocalizedString TalLocalizedString::subs(uint value) const
{
    return withNumber(qlonglong(value), QString::number(value));
}

TalLocalizedString TalLocalizedString::subs(long value) const
{
    return withNumber(qlonglong(value), QString::number(value));
}

TalLocalizedString TalLocalizedString::subs(ulong value) const
{
    // A value beyond the signed range would turn negative as a count, so it is capped; the text is
    // made from the uncapped value and stays exact. Where ulong has 32 bits the cap narrows to
    // 4294967295 and changes nothing.
    return withNumber(qlonglong(qMin<ulong>(value, ulong(std::numeric_limits<qlonglong>::max()))),
                      QString::number(value));
}

TalLocalizedString TalLocalizedString::subs(qlonglong value) const
{
    return withNumber(value, QString::number(value));
}

TalLocalizedString TalLocalizedString::subs(qulonglong value) const
{
    return withNumber(qlonglong(qMin<qulonglong>(value, qulonglong(std::numeric_limits<qlonglong>::max()))),
                      QString::number(value));
}

TalLocalizedString TalLocalizedString::subs(double value) const
{
    TalLocalizedString copy = *this;
    // A double never sets the count. QString::number() keeps six significant digits here, so
    // 1234567.0 becomes "1.23457e+06".
    copy.mArguments.append(QString::number(value));
    return copy;
}

TalLocalizedString TalLocalizedString::subs(QChar value) const
{
    TalLocalizedString copy = *this;
    copy.mArguments.append(QString(value));
    return copy;
}

TalLocalizedString TalLocalizedString::subs(const QString &value) const
{
    TalLocalizedString copy = *this;
    copy.mArguments.append(value);
    return copy;
}

TalLocalizedString TalLocalizedString::subs(const char *value) const
{
    return subs(QString::fromUtf8(value));
}

TalLocalizedString TalLocalizedString::subs(const TalLocalizedString &value) const
{
    // The inner message is translated now, not when the outer one is, and its count does not carry
    // over.
    return subs(value.toString());
}

QString TalLocalizedString::substitute(const QString &text, const QList<QString> &arguments)
{
    if (arguments.isEmpty()) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int digit = text.at(i + 1).digitValue();
            // Only one digit is read, so "%12" is argument 1 followed by "2". With the arguments
            // "a" and "b", "%2-%1-%3" becomes "b-a-%3"; "%0" stays too, and a character that is no
            // digit has the value -1.
            if (digit >= 1 && digit <= 9 && digit <= arguments.size()) {
                out.append(arguments.at(digit - 1));
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

TalLocalizedString tali18ndLocalized(const char *domain, const char *text)
{
    return TalLocalizedString(domain, nullptr, text);
}

TalLocalizedString tali18ndcLocalized(const char *domain, const char *context, const char *text)
{
    return TalLocalizedString(domain, context, text);
}

TalLocalizedString tali18ndpLocalized(const char *domain, const char *singular, const char *plural)
{
    return TalLocalizedString(domain, nullptr, singular, plural);
}

TalLocalizedString tali18ndcpLocalized(const char *domain, const char *context, const char *singular,
                                       const char *plural)
{
    return TalLocalizedString(domain, context, singular, plural);
}
