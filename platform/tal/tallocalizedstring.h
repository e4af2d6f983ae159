#pragma once

#include <QChar>
#include <QList>
#include <QString>

// A message to translate later: its domain, optional context, text (and
// plural text) and the arguments that replace %1 ... %9. toString() looks
// the message up through Qt's translators, keyed by domain (the translation
// context), text and context (the disambiguation); an untranslated message
// is its source text. The placeholders are replaced in one pass, so an
// argument that itself contains "%1" is never replaced again.
//
// For a plural message the first whole-number argument is the count that
// picks the form; it also replaces %1.
class TalLocalizedString
{
public:
    TalLocalizedString();
    TalLocalizedString(const char *domain, const char *context, const char *text, const char *plural = nullptr);

    bool isEmpty() const;
    QString toString() const;
    // The source text with the arguments, never translated.
    QString untranslatedText() const;

    TalLocalizedString subs(int value) const;
    TalLocalizedString subs(uint value) const;
    TalLocalizedString subs(long value) const;
    TalLocalizedString subs(ulong value) const;
    TalLocalizedString subs(qlonglong value) const;
    TalLocalizedString subs(qulonglong value) const;
    TalLocalizedString subs(double value) const;
    TalLocalizedString subs(QChar value) const;
    TalLocalizedString subs(const QString &value) const;
    TalLocalizedString subs(const char *value) const;
    TalLocalizedString subs(const TalLocalizedString &value) const;

    // Replaces %1 ... %9 in text by arguments.at(0 ... 8) in one pass;
    // placeholders without an argument stay as they are.
    static QString substitute(const QString &text, const QList<QString> &arguments);

private:
    TalLocalizedString withNumber(qlonglong number, const QString &text) const;
    QString build(bool translate) const;

    const char *mDomain = nullptr;
    const char *mContext = nullptr;
    const char *mText = nullptr;
    const char *mPlural = nullptr;
    QList<QString> mArguments;
    qlonglong mNumber = 0;
    bool mHasNumber = false;
};

TalLocalizedString tali18ndLocalized(const char *domain, const char *text);
TalLocalizedString tali18ndcLocalized(const char *domain, const char *context, const char *text);
TalLocalizedString tali18ndpLocalized(const char *domain, const char *singular, const char *plural);
TalLocalizedString tali18ndcpLocalized(const char *domain, const char *context, const char *singular,
                                       const char *plural);
