/*
 * Builds the fixed list of distinct phrases and writes them out in several spellings. Each phrase
 * is packed into one 64-bit word: the word count in the low three bits, then a 10-bit vocabulary
 * index per word. A phrase is derived by hashing its own number, with a new hash tried when the
 * packed value repeats an earlier one. A small open-addressing set catches those repeats during
 * construction only; after that, the writers unpack the indices and look the words up in the
 * vocabulary.
 */
#include "phrasebook.h"

#include "random.h"

#include <stdexcept>

namespace velliqor::loggen {

namespace {

// Open addressing over packed word lists, which are never 0 (a phrase has at
// least one word): enough to keep the phrases distinct while the book is made.
class TPackedSet {
public:
    explicit TPackedSet(std::size_t expected)
    {
        // Sizes the table to a power of two at least twice the expected count, minimum 16. The
        // table then stays at most half full while no more than `expected` keys go in, and the
        // mask in Insert works.
        std::size_t size = 16;
        while (size < expected * 2) size *= 2;
        slots_.assign(size, 0);
    }
    bool Insert(std::uint64_t key)
    {
        const std::size_t mask = slots_.size() - 1;
        // Linear probing from the mixed key. Finding the key first means a duplicate; finding 0
        // first means a free slot.
        for (std::size_t i = RandomMix(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                return true;
            }
        }
    }

private:
    static std::size_t RandomMix(std::uint64_t key) { return static_cast<std::size_t>(TRandom::Mix(key)); }
    std::vector<std::uint64_t> slots_;
};

int WordCountFor(std::uint64_t hash)
{
    // The word-count shares are 12% one word, 33% two, 30% three, 17% four and 8% five.
    const auto r = static_cast<int>(hash % 100);
    if (r < 12) return 1;
    if (r < 45) return 2;
    if (r < 75) return 3;
    if (r < 92) return 4;
    return 5;
}

}  // namespace

TPhraseBook::TPhraseBook(const TVocabulary& vocabulary, std::uint32_t distinct) : vocabulary_(vocabulary)
{
    // Each word index must fit in the 10 bits it is given; five words then use bits 3 to 52.
    if (vocabulary.Size() > 1024) throw std::logic_error("vocabulary too large to pack");
    const auto& plain = vocabulary.OfKind(EWordKind::Plain);
    const auto& accented = vocabulary.OfKind(EWordKind::Accented);
    const auto& symbol = vocabulary.OfKind(EWordKind::Symbol);

    phrases_.reserve(distinct);
    TPackedSet seen(distinct);
    for (std::uint32_t i = 0; i < distinct; ++i) {
        // A collision with an earlier phrase draws again from a new hash.
        for (std::uint64_t attempt = 0;; ++attempt) {
            // Shifting i by 16 leaves room for 65536 attempts before two phrase numbers would hash
            // the same input.
            const std::uint64_t hash = TRandom::Mix((static_cast<std::uint64_t>(i) << 16) + attempt);
            const int count = WordCountFor(hash);
            std::uint64_t packed = static_cast<std::uint64_t>(count);
            for (int slot = 0; slot < count; ++slot) {
                const std::uint64_t h = TRandom::Mix(hash + static_cast<std::uint64_t>(slot) + 1);
                // A kind below 45 picks an accented word (4.5%), 45..64 a symbol word (2%), and
                // the rest a plain word. The high bits of the same hash choose which word.
                const auto kind = h % 1000;
                const auto pick = h >> 20;
                std::uint64_t word;
                if (kind < 45) {
                    word = accented[pick % accented.size()];
                } else if (kind < 65) {
                    word = symbol[pick % symbol.size()];
                } else {
                    word = plain[pick % plain.size()];
                }
                packed |= word << (3 + 10 * slot);
            }
            if (seen.Insert(packed)) {
                phrases_.push_back(packed);
                break;
            }
        }
    }
}

bool TPhraseBook::IsAccented(std::uint32_t phrase) const
{
    for (int slot = 0; slot < WordCount(phrase); ++slot) {
        if (vocabulary_.Word(WordAt(phrase, slot)).Kind == EWordKind::Accented) return true;
    }
    return false;
}

std::string TPhraseBook::Text(std::uint32_t phrase) const
{
    std::string text;
    for (int slot = 0; slot < WordCount(phrase); ++slot) {
        if (slot > 0) text += ' ';
        text += vocabulary_.Word(WordAt(phrase, slot)).Text;
    }
    return text;
}

void TPhraseBook::WriteQueryValue(TTextOut& out, std::uint32_t phrase, const TQueryStyle& style) const
{
    const auto charset = static_cast<int>(style.Charset);
    const auto letterCase = static_cast<int>(style.LetterCase);
    const int count = WordCount(phrase);
    for (int slot = 0; slot < count; ++slot) {
        if (slot > 0) out.Put(style.PercentBlank ? std::string_view("%20") : std::string_view("+"));
        out.Put(vocabulary_.Word(WordAt(phrase, slot)).Escaped[charset][letterCase]);
    }
    if (style.TrailingBlank) out.Put(style.PercentBlank ? std::string_view("%20") : std::string_view("+"));
}

void TPhraseBook::WritePrefix(TTextOut& out, std::uint32_t phrase, std::size_t bytes) const
{
    const int count = WordCount(phrase);
    for (int slot = 0; slot < count && bytes > 0; ++slot) {
        if (slot > 0) {
            out.Put('+');
            --bytes;
        }
        // Escaped[0][0] is the lower-case UTF-8 spelling. take steps over a whole escape at once,
        // so it can pass bytes by up to two. With bytes 2 and a word starting "x%41", take goes 1
        // then 4, and the prefix is "x%41".
        const std::string& word = vocabulary_.Word(WordAt(phrase, slot)).Escaped[0][0];
        std::size_t take = 0;
        while (take < word.size() && take < bytes) take += word[take] == '%' ? 3 : 1;
        if (take > word.size()) take = word.size();
        out.Put(std::string_view(word.data(), take));
        // This subtracts without going below zero, since take may exceed what was left. The '+'
        // separator also counts as one byte.
        bytes -= take < bytes ? take : bytes;
    }
}

}  // namespace velliqor::loggen
