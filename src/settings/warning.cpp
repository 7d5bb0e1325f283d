#include "warning.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace velliqor {

namespace {

// The live collectors, and the texts they hold, are guarded by one mutex.
std::mutex& CollectorsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::vector<std::string>*>& Collectors()
{
    static std::vector<std::vector<std::string>*> collectors;
    return collectors;
}

// C0, DEL, the C1 controls, and the bidi controls, which reorder the line.
bool IsControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// A warning quotes settings that anyone may have written, and standard error
// is often a terminal: each byte of a control character goes as \xHH. Text
// that is not valid UTF-8 has every byte from DEL up so written, 0x9B (CSI
// on an 8-bit terminal) among them.
std::string EscapedControls(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool utf8 = QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code = lead;
        if (utf8 && lead >= 0xC0) {
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            code = lead & (0x7Fu >> length);
            for (std::size_t k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        if (utf8 ? IsControl(code) : (lead < 0x20 || lead >= 0x7F)) {
            for (std::size_t k = i; k < i + length; ++k) {
                const auto byte = static_cast<unsigned char>(text[k]);
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            }
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

}  // namespace

void SettingsWarning(const std::string& text)
{
    // One write per line, so that lines of several threads or processes
    // sharing the terminal do not interleave.
    const std::string line = "velliqor: warning: " + EscapedControls(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    for (std::vector<std::string>* texts : Collectors()) texts->push_back(text);
}

TWarningCollector::TWarningCollector()
{
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    Collectors().push_back(&texts_);
}

TWarningCollector::~TWarningCollector()
{
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    std::vector<std::vector<std::string>*>& collectors = Collectors();
    collectors.erase(std::find(collectors.begin(), collectors.end(), &texts_));
}

std::vector<std::string> TWarningCollector::Take()
{
    const std::lock_guard<std::mutex> lock(CollectorsMutex());
    return std::exchange(texts_, {});
}

std::string WarningNote(const std::vector<std::string>& texts)
{
    std::string note;
    for (const std::string& text : texts) note.append(note.empty() ? "Settings: " : " | ").append(text);
    return note;
}

std::string NotSavedMessage(const std::vector<std::string>& texts)
{
    if (texts.empty()) return {};
    std::string message = "The settings were not saved:\n";
    for (const std::string& text : texts) message.append("\n").append(text);
    return message;
}

}  // namespace velliqor
