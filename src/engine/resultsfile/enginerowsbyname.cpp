#include "enginerowsbyname.h"

#include "resultsformat.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace velliqor::results {

namespace {

std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// `text` cut to at most `size` bytes where a character starts.
std::string_view CutAt(std::string_view text, std::size_t size)
{
    std::size_t kept = std::min(text.size(), size);
    // A UTF-8 character has up to three bytes after its first.
    for (int back = 0; back < 3 && kept < text.size() && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80;
         ++back)
        --kept;
    return text.substr(0, kept);
}

// "Shop (GB18030)" or "Shop (shop-b.example/search)", then "Shop
// (GB18030, 2)" and on; a long host text cut short, and a long name, so
// that a file can keep it.
std::string NamedApart(const TEngineLabel& row, bool byHost, int apart)
{
    constexpr std::size_t kHostShown = 64;
    std::string by;
    if (!byHost)
        by = row.Charset.empty() ? std::string("Windows-1252") : row.Charset;
    else if (row.Host.size() <= kHostShown)
        by = row.Host;
    else
        by = std::string(CutAt(row.Host, kHostShown)) + "...";
    std::string apartBy = " (" + by;
    if (apart > 1) apartBy += ", " + std::to_string(apart);
    apartBy += ")";
    return std::string(CutAt(row.Name, kMaxEngineTextSize - apartBy.size())) + apartBy;
}

}  // namespace

TEngineRowsByName::TEngineRowsByName(std::vector<TEngineLabel> rows) : rows_(std::move(rows))
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        byName_.try_emplace(Folded(rows_[i].Name), static_cast<std::int32_t>(i));
}

std::int32_t TEngineRowsByName::RowOf(const TEngineLabel& row)
{
    bool byHost = false;
    for (int apart = 0;; ++apart) {
        std::string name = apart == 0 ? row.Name : NamedApart(row, byHost, apart);
        const auto [found, free] = byName_.try_emplace(Folded(name), static_cast<std::int32_t>(rows_.size()));
        if (free) {
            rows_.push_back({std::move(name), row.Charset, row.Host});
            return found->second;
        }
        TEngineLabel& taken = rows_[static_cast<std::size_t>(found->second)];
        if (taken.Charset != row.Charset) continue;
        if (taken.Host.empty() || row.Host.empty() || taken.Host == row.Host) {
            if (taken.Host.empty()) taken.Host = row.Host;
            return found->second;
        }
        if (apart == 0) byHost = true;
    }
}

}  // namespace velliqor::results
