#pragma once

#include <QString>

// Incidence texts that are rich text come from other people's calendars.
// Before such a text is shown as HTML it goes through here: it is parsed by
// a document that loads no resources (no files, no style sheets), and
// every image and background image is dropped, so showing it cannot make
// the viewer read anything.
namespace Ferrin::SafeRichText {

// The HTML body of the text, free of resource references.
QString sanitized(const QString &html);
// The text of the HTML, without markup.
QString toPlainText(const QString &html);

} // namespace Ferrin::SafeRichText
