#pragma once

#include <QString>

#include <type_traits>

#include "tallocalizedstring.h"

// Message look-up in a translation domain, with optional context and
// arguments for %1 ... %9 (see TalLocalizedString).
//   tali18nd("liborvane6", "Hour size")
//   tali18ndc("liborvane6", "@info:tooltip", "Show %1", name)
//   tali18ndp("liborvane6", "%2 (1 year)", "%2 (%1 years)", years, summary)
// In the plural forms the first argument is the count; it picks the form
// and replaces %1.

namespace TalI18nDetail {
inline TalLocalizedString apply(const TalLocalizedString &message)
{
    return message;
}
template<typename First, typename... Rest>
TalLocalizedString apply(const TalLocalizedString &message, const First &first, const Rest &...rest)
{
    return apply(message.subs(first), rest...);
}
} // namespace TalI18nDetail

template<typename... Args> QString tali18nd(const char *domain, const char *text, const Args &...args)
{
    return TalI18nDetail::apply(tali18ndLocalized(domain, text), args...).toString();
}

template<typename... Args>
QString tali18ndc(const char *domain, const char *context, const char *text, const Args &...args)
{
    return TalI18nDetail::apply(tali18ndcLocalized(domain, context, text), args...).toString();
}

template<typename Count, typename... Args>
QString tali18ndp(const char *domain, const char *singular, const char *plural, const Count &count, const Args &...args)
{
    static_assert(std::is_integral_v<Count>, "the first argument of a plural message is its count");
    return TalI18nDetail::apply(tali18ndpLocalized(domain, singular, plural), count, args...).toString();
}

template<typename Count, typename... Args>
QString tali18ndcp(const char *domain, const char *context, const char *singular, const char *plural,
                   const Count &count, const Args &...args)
{
    static_assert(std::is_integral_v<Count>, "the first argument of a plural message is its count");
    return TalI18nDetail::apply(tali18ndcpLocalized(domain, context, singular, plural), count, args...).toString();
}
