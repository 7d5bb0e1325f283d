#include "sitemarks.h"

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
    for (const std::int32_t index : engines.InUse()) {
        const std::string& text = engines.Rows()[static_cast<std::size_t>(index)].Host;
        if (text.starts_with(host_) || host_.starts_with(text)) rowTexts_.push_back(text);
    }
}

const char* TSiteMarks::NextMark(THostSearch::TAhead& hosts, const char* from, const char* end, bool& siteQuery) const
{
    siteQuery = false;
    for (const char* at = from;;) {
        const char* mark = hosts.Find(at, end);
        if (mark == end) return end;
        switch (PlaceAt(from, mark, end)) {
        case TPlace::Other:
            return mark;
        case TPlace::Query:
            siteQuery = true;
            return mark;
        case TPlace::Plain:
            if (RowTextAt(mark, end)) return mark;
            break;
        }
        at = mark + 1;
    }
}

TSiteMarks::TPlace TSiteMarks::PlaceAt(const char* from, const char* at, const char* end) const
{
    if (!Holds(at, end, host_)) return TPlace::Other;
    const bool address =
        (at - from >= 2 && Holds(at - 2, end, "//")) || (at - from >= 6 && Holds(at - 6, end, "//www."));
    if (!address) return TPlace::Plain;
    const char* p = at + host_.size();
    if (p < end && *p == ':') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    if (p < end && *p == '?') return TPlace::Query;
    if (p == end || *p != '/') return TPlace::Plain;
    for (; p < end; ++p) {
        if (*p == '?') return TPlace::Query;
        if (*p == '"' || *p == '#' || static_cast<unsigned char>(*p) <= 0x20) return TPlace::Plain;
    }
    return TPlace::Plain;
}

bool TSiteMarks::RowTextAt(const char* at, const char* end) const
{
    for (const std::string& text : rowTexts_) {
        if (Holds(at, end, text)) return true;
    }
    return false;
}

}  // namespace velliqor
