/*
 * Builds the built-in table of engine rows, picks the rows in use, and builds one host search over
 * their host texts. It also turns a row's raw position value into a zero-based result offset. The
 * default engine set is built once from the table and shared by every caller that takes the
 * default.
 */
#include "searchengines.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velliqor {

namespace {

// A host text is usable only when it is non-empty and holds no byte of value 0x20 or less.
bool UsableHost(const std::string& host)
{
    return !host.empty() &&
           std::none_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// The texts follow the order of `inUse`, so the host search's entries line up with InUse().
std::vector<std::string> HostsInUse(const std::vector<TSearchEngine>& rows, std::span<const std::int32_t> inUse)
{
    std::vector<std::string> hosts;
    for (const std::int32_t index : inUse) hosts.push_back(rows[static_cast<std::size_t>(index)].Host);
    return hosts;
}

}  // namespace

const std::vector<TSearchEngine>& SearchEngineTable()
{
    using M = TPositionMeaning;
    static const std::vector<TSearchEngine> table = {
        {"Google", "google.", {"q="}, "start=", M::Offset, 10, true},
        {"Bing", "bing.com", {"q="}, "first=", M::Index1, 10, false},
        {"Yahoo", "search.yahoo.", {"p="}, "b=", M::Index1, 10, false},
        {"Yandex", "yandex.", {"text="}, "p=", M::Page0, 10, false},
        {"Baidu", "baidu.com", {"wd=", "word="}, "pn=", M::Offset, 10, false, "GB18030"},
        {"DuckDuckGo", "duckduckgo.com", {"q="}, "s=", M::Offset, 10, false},
        {"Ecosia", "ecosia.org", {"q="}, "p=", M::Page0, 10, false},
        {"Naver", "search.naver.com", {"query="}, "start=", M::Index1, 10, false},
        {"Seznam", "search.seznam.cz", {"q="}, "", M::Offset, 10, false},
        {"Qwant", "qwant.com", {"q="}, "p=", M::Page1, 10, false},
        {"Ask", "ask.com", {"q="}, "page=", M::Page1, 10, false},
        {"AOL", "search.aol.", {"q="}, "b=", M::Index1, 10, false},
        {"Startpage", "startpage.com", {"query="}, "page=", M::Page1, 10, false},
        {"Sogou", "sogou.com", {"query=", "keyword="}, "page=", M::Page1, 10, false, "GB18030"},
        {"So.com", "so.com/s?", {"q="}, "pn=", M::Page1, 10, false, "GB18030"},
        {"Daum", "search.daum.net", {"q="}, "p=", M::Page1, 10, false},
    };
    return table;
}

TSearchEngines::TSearchEngines(std::vector<TSearchEngine> rows) : rows_(std::move(rows))
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Indices stay in table order; a row that is off or has an unusable host is never searched
        // for.
        if (rows_[i].On && UsableHost(rows_[i].Host)) inUse_.push_back(static_cast<std::int32_t>(i));
    }
    // Built after inUse_ is complete, since its entries come from it.
    hosts_ = THostSearch(HostsInUse(rows_, inUse_));
}

const TSearchEngines& DefaultSearchEngines()
{
    // A function-local static: built on first call and shared by all later callers.
    static const TSearchEngines engines(SearchEngineTable());
    return engines;
}

std::int32_t ResultOffset(std::optional<std::int32_t> value, TPositionMeaning meaning, std::int32_t pageSize)
{
    if (!value) return -1;
    const std::int64_t v = *value;
    std::int64_t offset = -1;
    switch (meaning) {
    case TPositionMeaning::Offset:
        // A negative offset is kept as the address gave it.
        return *value;
    case TPositionMeaning::Index1:
        // For example, first=11 gives offset 10; a value below 1 gives -1.
        if (v >= 1) offset = v - 1;
        break;
    case TPositionMeaning::Page0:
        // For example, p=2 with a page size of 10 gives 20.
        if (v >= 0) offset = v * pageSize;
        break;
    case TPositionMeaning::Page1:
        // For example, page=3 with a page size of 10 gives 20; page 0 gives -1.
        if (v >= 1) offset = (v - 1) * pageSize;
        break;
    }
    // Worked in 64 bits, so a page times the page size past the int32 range gives -1 instead of
    // wrapping.
    if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(offset);
}

}  // namespace velliqor
