/*
 * Escapes plain text and wraps it in a whitespace-keeping paragraph.
 */
#include "richtext.h"

namespace velliqor {

QString PlainAsRichText(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace velliqor
