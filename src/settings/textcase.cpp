#include "textcase.h"

#include <QByteArrayView>
#include <QString>

namespace velliqor {

std::string TrimText(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return std::string(text);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    // Stored texts are UTF-8, as the dialogs write them; a stray byte in a
    // hand-edited file compares as a replacement character.
    const auto text = [](std::string_view bytes) {
        return QString::fromUtf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    };
    return text(a).compare(text(b), Qt::CaseInsensitive) == 0;
}

}  // namespace velliqor
