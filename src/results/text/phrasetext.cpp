#include "phrasetext.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace velliqor {

namespace {

// Windows-1252 at 0x80..0x9F; its five unassigned bytes keep their C1 code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t Cp1252(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const std::size_t left = bytes.size() - at;
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !IsContinuation(byte(1))) return 0;
        code = (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(byte(1)) || !IsContinuation(byte(2))) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
        code = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(byte(1)) || !IsContinuation(byte(2)) || !IsContinuation(byte(3))) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
        code = (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) | (char32_t(byte(2) & 0x3F) << 6) |
               (byte(3) & 0x3F);
        return 4;
    }
    return 0;
}

namespace {

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Windows-1252 yields nothing beyond the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Whether every byte of 0x80 or above is part of a valid UTF-8 sequence.
bool IsUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = Utf8SequenceLength(bytes, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A decoder that counts the bytes it could not read. Decoding stateless, a
// converter of ICU counts there the bytes of a character cut short at the
// end, which it drops, where Qt's own converters show U+FFFD.
class TCountingDecoder final : public QStringDecoder {
public:
    using QStringDecoder::QStringDecoder;

    // The text of `bytes` read from the start, and how many of them were
    // not read. A reset keeps ICU's count, hence the difference.
    qsizetype Decode(QByteArrayView bytes, QString& text)
    {
        const qsizetype before = state.invalidChars;
        resetState();
        text = decode(bytes);
        return state.invalidChars - before;
    }
};

// The decoders of a fallback charset. They are built in place, never
// moved: a converter of ICU counts through the address its state had.
struct TFallbackDecoders {
    explicit TFallbackDecoders(const char* charset)
        : Icu(!QStringConverter::encodingForName(charset).has_value()),
          Whole(charset, QStringDecoder::Flag::Stateless),
          Running(charset)
    {
    }

    bool Icu;  // else one of Qt's own, such as UTF-16
    TCountingDecoder Whole;
    // Keeps a character cut short for a next call, so it counts only the
    // bytes that are no character.
    TCountingDecoder Running;
};

// The decoders of the charset, or nothing where the default (Windows-1252
// byte by byte) reads it. Opening a converter costs more than most phrases
// take to decode, so each thread keeps the last ones.
TFallbackDecoders* FallbackDecoders(std::string_view charset)
{
    if (charset.empty()) return nullptr;
    thread_local std::string name;
    thread_local std::optional<TFallbackDecoders> decoders;
    if (!decoders || name != charset) {
        name = charset;
        decoders.emplace(name.c_str());
    }
    return decoders->Whole.isValid() ? &*decoders : nullptr;
}

// The phrase read whole, exactly its characters, with U+FFFD for a
// character cut short at the end; a zero byte is U+FFFD as everywhere.
QString DecodedText(TFallbackDecoders& decoders, std::string_view bytes)
{
    const QByteArrayView whole(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    const qsizetype notRead = decoders.Whole.Decode(whole, text);
    if (!decoders.Icu) {
        // Qt shows a character cut short as U+FFFD, but passes a high
        // surrogate on when its low half is missing.
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.back() = QChar(QChar::ReplacementCharacter);
    } else if (notRead > 0) {
        // Bytes that are no character (each shown as a substitute), or a
        // character cut short; decoding on, ICU keeps the latter uncounted.
        QString same;
        if (notRead > decoders.Running.Decode(whole, same)) text += QChar(QChar::ReplacementCharacter);
    }
    text.replace(QChar(u'\0'), QChar(kZeroByteText));
    return text;
}

// The decoders that read the phrase, or nothing where UTF-8 and Windows-1252
// byte by byte do: every phrase of valid UTF-8 reads as UTF-8.
TFallbackDecoders* DecodersFor(std::string_view bytes, std::string_view charset)
{
    if (charset.empty() || IsAscii(bytes) || IsUtf8(bytes)) return nullptr;
    return FallbackDecoders(charset);
}

}  // namespace

std::string_view PhraseCharset(const TRange& entry)
{
    return entry.Owner ? entry.Owner->EngineCharset(entry.Engine) : std::string_view();
}

QString ShownPhraseText(const TRange& entry)
{
    if (entry.WithoutPhrase()) return QString::fromLatin1(kWithoutPhraseText);
    return PhraseText(entry.Phrase, PhraseCharset(entry));
}

bool KnownCharset(std::string_view charset)
{
    return charset.empty() || QStringDecoder(std::string(charset).c_str()).isValid();
}

std::string UnknownCharsetFault(std::string_view charset)
{
    return KnownCharset(charset) ? std::string() : "the charset '" + std::string(charset) + "' is not known";
}

bool AsciiBytesAreCharacters(std::string_view bytes, std::string_view charset)
{
    return DecodersFor(bytes, charset) == nullptr;
}

bool IsBlankText(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 32; });
}

std::string_view UpToZero(std::string_view bytes)
{
    if (bytes.empty()) return bytes;
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    return zero ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())) : bytes;
}

bool IsAscii(std::string_view bytes)
{
    // Eight bytes at a time: most phrases are plain ASCII.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

QString PhraseText(std::string_view bytes, std::string_view charset)
{
    if (IsAscii(bytes) && UpToZero(bytes).size() == bytes.size()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    if (TFallbackDecoders* decoders = DecodersFor(bytes, charset)) return DecodedText(*decoders, bytes);
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t code = 0;
        const std::size_t length = byte < 0x80 ? 0 : Utf8SequenceLength(bytes, i, code);
        if (byte == 0) {
            text += QChar(kZeroByteText);
            ++i;
        } else if (length == 0) {
            text += QChar(Cp1252(byte));
            ++i;
        } else {
            if (code >= 0x10000) {
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            } else {
                text += QChar(static_cast<char16_t>(code));
            }
            i += length;
        }
    }
    return text;
}

void AppendPhraseUtf8(std::string& out, std::string_view bytes, std::string_view charset)
{
    if (TFallbackDecoders* decoders = DecodersFor(bytes, charset)) {
        out += DecodedText(*decoders, bytes).toStdString();
        return;
    }
    std::size_t copied = 0;  // bytes before this were written already
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80 && byte != 0) {
            ++i;
            continue;
        }
        char32_t code = 0;
        if (const std::size_t length = byte == 0 ? 0 : Utf8SequenceLength(bytes, i, code)) {
            i += length;
            continue;
        }
        out.append(bytes.data() + copied, i - copied);
        AppendUtf8(out, byte == 0 ? kZeroByteText : Cp1252(byte));
        copied = ++i;
    }
    out.append(bytes.data() + copied, bytes.size() - copied);
}

}  // namespace velliqor
