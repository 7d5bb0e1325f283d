#include "sitemarks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velliqor {

namespace {

bool Holds(const char* at, const char* end, std::string_view text)
{
    return static_cast<std::size_t>(end - at) >= text.size() && std::memcmp(at, text.data(), text.size()) == 0;
}

}  // namespace

TSiteMarks::TSiteMarks(std::string host, const TSearchEngines& engines) : host_(std::move(host))
{
    if (host_.size() >= 8) {
        std::memcpy(&hostHead_, host_.data(), sizeof hostHead_);
        std::memcpy(&hostTail_, host_.data() + host_.size() - 8, sizeof hostTail_);
    }
    std::vector<std::string> texts;
    for (const std::int32_t index : engines.InUse()) {
        const std::string& text = engines.Rows()[static_cast<std::size_t>(index)].Host;
        if (text.starts_with(host_) || host_.starts_with(text)) rowTexts_.push_back(text);
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    }
    if (texts.size() == 1 && !texts[0].empty()) soleRowText_ = texts[0];
    hostFilter_ = {&StopsAtHost, this, rowTexts_.empty()};
    queryFilter_ = {&BeginsAddress};
}

bool TSiteMarks::BeginsAddress(const void*, const char* from, const char* at, const char*)
{
    // The search has seen the host and the query that follows it.
    return AfterSlashes(from, at);
}

const char* TSiteMarks::NextQuery(TAhead& site, const char* from, const char* end) const
{
    if (from < site.begin_ || end > site.end_) return FindHostWithQuery(from, end, host_, queryFilter_);
    // One pass to the end of the bytes covered serves the asks until its
    // find: most chunks hold none, and their lines ask again and again.
    if (!site.searchedFrom_ || from < site.searchedFrom_ || from > site.next_) {
        site.searchedFrom_ = from;
        site.next_ = FindHostWithQuery(from, site.end_, host_, queryFilter_);
    }
    return std::min(site.next_, end);
}

bool TSiteMarks::StopsAtHost(const void* marks, const char* from, const char* at, const char* end)
{
    const auto& self = *static_cast<const TSiteMarks*>(marks);
    return self.PlaceAt(from, at, end) == TPlace::Query || self.RowTextAt(at, end);
}

const char* TSiteMarks::NextMark(THostSearch::TAhead& hosts, TAhead& site, const char* from, const char* end,
                                 bool& siteQuery) const
{
    if (!soleRowText_.empty()) {
        // A place of the host that no query follows is passed over in the
        // search itself, unless a row's text may start there too.
        const char* mark = FindEitherText(from, end, soleRowText_, host_, hostFilter_);
        siteQuery = mark != end && PlaceAt(from, mark, end) == TPlace::Query;
        return mark;
    }
    const char* rowText = hosts.Find(from, end);
    const char* query = NextQuery(site, from, rowText);
    if (query < rowText) {
        siteQuery = true;
        return query;
    }
    // A row's text may start where the host does, if one of them begins the
    // other; else no row text is asked about the host.
    siteQuery = !rowTexts_.empty() && rowText != end && PlaceAt(from, rowText, end) == TPlace::Query;
    return rowText;
}

const char* TSiteMarks::NextRowText(THostSearch::TAhead& hosts, const char* from, const char* end) const
{
    return soleRowText_.empty() ? hosts.Find(from, end) : FindText(from, end, soleRowText_);
}

TSiteMarks::TPlace TSiteMarks::PlaceAt(const char* from, const char* at, const char* end) const
{
    if (!HostAt(at, end)) return TPlace::Other;
    if (!AfterSlashes(from, at)) return TPlace::Plain;
    return QueryAfterHost(at + host_.size(), end) ? TPlace::Query : TPlace::Plain;
}

bool TSiteMarks::AfterSlashes(const char* from, const char* at)
{
    // Byte by byte: this is asked at every place of the host in the log.
    const auto slashes = [&](std::ptrdiff_t back) {
        return at - from >= back && at[-back] == '/' && at[1 - back] == '/';
    };
    return slashes(2) || (slashes(6) && at[-4] == 'w' && at[-3] == 'w' && at[-2] == 'w' && at[-1] == '.');
}

bool TSiteMarks::HostAt(const char* at, const char* end) const
{
    const std::size_t size = host_.size();
    if (size < 8 || size > 16) return Holds(at, end, host_);
    if (static_cast<std::size_t>(end - at) < size) return false;
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, at, sizeof head);
    std::memcpy(&tail, at + size - 8, sizeof tail);
    return head == hostHead_ && tail == hostTail_;
}

bool TSiteMarks::RowTextAt(const char* at, const char* end) const
{
    for (const std::string& text : rowTexts_) {
        if (Holds(at, end, text)) return true;
    }
    return false;
}

}  // namespace velliqor
