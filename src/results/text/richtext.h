#pragma once
// A tool tip reads a text that looks like markup as markup: <img src=...>
// opens a local file, <font size=7> fills the screen. A phrase, an engine's
// name or a file name comes from a log, a settings file or a results file,
// where anyone may have planted it: such a text goes to a tool tip as rich
// text that shows it as written.

#include <QString>

namespace velliqor {

// Rich text that shows `text` as it is, its line breaks and runs of blanks
// kept; it looks as the plain text does.
QString PlainAsRichText(const QString& text);

}  // namespace velliqor
