#include "sitehost.h"

#include "engine/referrers/searchengines.h"

#include <algorithm>

namespace velliqor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool StartsInAnyCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char s, char t) { return s == LowerAscii(t); });
}

// SiteHostOf into `host`, whose room is kept from call to call.
void HostInto(std::string_view text, std::string& host)
{
    host.clear();
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    if (const std::size_t scheme = text.find("://"); scheme != npos) text.remove_prefix(scheme + 3);
    // Loops, not find_first_of, which searches its set for each byte: the
    // vote reads every line of the sample that holds the load up.
    std::size_t hostEnd = 0;
    while (hostEnd < text.size() && text[hostEnd] != '/' && text[hostEnd] != '?' && text[hostEnd] != '#') ++hostEnd;
    text = text.substr(0, hostEnd);
    if (const std::size_t user = text.rfind('@'); user != npos) text.remove_prefix(user + 1);
    if (const std::size_t colon = text.find(':'); colon != npos) {
        const std::string_view port = text.substr(colon + 1);
        if (!std::all_of(port.begin(), port.end(), IsDigit)) return;
        text = text.substr(0, colon);
    }
    if (StartsInAnyCase(text, "www.")) text.remove_prefix(4);
    const bool wellMade = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return IsLetter(c) || IsDigit(c) || c == '.' || c == '-' || c == '_';
    });
    if (!wellMade || text.front() == '.') return;
    host.resize(text.size());
    std::transform(text.begin(), text.end(), host.begin(), LowerAscii);
}

// The field of a line's blank-separated fields at `index`.
std::string_view FieldAt(std::string_view line, int index)
{
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (at >= line.size()) return {};
        if (i == index) return line.substr(at, end - at);
        at = end;
    }
}

// The request's host where the line's format has one.
std::string_view RequestHostOf(std::string_view line, int w3cHostField)
{
    if (w3cHostField >= 0) return FieldAt(line, w3cHostField);
    // Apache's combined format with the virtual host: "HOST:PORT client ...".
    const std::string_view first = FieldAt(line, 0);
    const std::size_t colon = first.find(':');
    if (colon != npos && colon + 1 < first.size() && first.size() < line.size()) {
        const std::string_view name = first.substr(0, colon);
        const std::string_view port = first.substr(colon + 1);
        if (std::all_of(port.begin(), port.end(), IsDigit) && name.find('.') != npos &&
            std::any_of(name.begin(), name.end(), IsLetter))
            return name;
    }
    // A JSON line, an object.
    constexpr std::string_view kJsonHost = "\"host\":\"";
    if (const std::size_t at = line.starts_with('{') ? line.find(kJsonHost) : npos; at != npos) {
        const std::size_t begin = at + kJsonHost.size();
        return line.substr(begin, line.find('"', begin) - begin);
    }
    return {};
}

// The index of the cs-host field of a W3C "#Fields:" line; -1: none.
int W3cHostField(std::string_view directive)
{
    directive.remove_prefix(std::string_view("#Fields:").size());
    for (int i = 0;; ++i) {
        const std::string_view name = FieldAt(directive, i);
        if (name.empty()) return -1;
        if (name == "cs-host") return i;
    }
}

}  // namespace

std::string SiteHostOf(std::string_view text)
{
    std::string host;
    HostInto(text, host);
    return host;
}

std::string_view ReferrerAddressOf(std::string_view line)
{
    // A request's target ("GET http://host/x") follows its method, never
    // the field's quote.
    const char opener = line.find('"') != npos ? '"' : ' ';
    for (std::size_t at = line.find(opener); at != npos; at = line.find(opener, at + 1)) {
        const std::string_view rest = line.substr(at + 1);
        if (!StartsInAnyCase(rest, "http://") && !StartsInAnyCase(rest, "https://")) continue;
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != '"' && !IsBlank(rest[end])) ++end;
        return rest.substr(0, end);
    }
    return {};
}

void TSiteHostVote::Line(std::string_view line)
{
    if (line.starts_with('#')) {
        if (line.starts_with("#Fields:")) w3cHostField_ = W3cHostField(line);
        return;
    }
    ++lines_;
    if (const std::string_view host = RequestHostOf(line, w3cHostField_); !host.empty()) {
        Count(requestHosts_, host);
        ++requests_;
    }
    if (const std::string_view referrer = ReferrerAddressOf(line); !referrer.empty()) {
        Count(referrerHosts_, referrer);
        ++referrers_;
    }
}

void TSiteHostVote::Count(TCounts& counts, std::string_view text)
{
    HostInto(text, host_);
    if (host_.empty()) return;
    if (const auto known = counts.find(host_); known != counts.end()) {
        ++known->second.Lines;
    } else if (counts.size() < kMostHosts) {
        counts.emplace(host_, TCount{1, lines_});
    }
}

bool IsSearchEngineHost(std::string_view host)
{
    for (const TSearchEngine& row : SearchEngineTable()) {
        const std::string_view part = HostPart(row.Host);
        if (part.empty()) continue;
        if (host.starts_with(part)) return true;
        for (std::size_t dot = host.find('.'); dot != npos; dot = host.find('.', dot + 1)) {
            if (host.substr(dot + 1).starts_with(part)) return true;
        }
    }
    return false;
}

std::string TSiteHostVote::Winner() const
{
    const TLeaders leaders = Leaders();
    return leaders.First ? leaders.First->first : std::string();
}

bool TSiteHostVote::Decided() const
{
    // Requests named on about half the lines leave open which counts decide.
    if (requests_ * 4 > lines_ && requests_ * 4 < lines_ * 3) return false;
    const TLeaders leaders = Leaders();
    if (!leaders.First) return false;
    const std::int64_t lead = leaders.First->second.Lines;
    return lead >= kDecidingLines && (!leaders.Second || lead >= kDecidingLead * leaders.Second->second.Lines);
}

TSiteHostVote::TLeaders TSiteHostVote::Leaders() const
{
    // The request hosts decide where more than half the lines name one.
    const bool byRequests = requests_ * 2 > lines_;
    const TCounts& counts = byRequests ? requestHosts_ : referrerHosts_;
    const bool passOverEngines = !byRequests;
    // Of two named as often, the one named first leads.
    const auto ahead = [](const TCounts::value_type& a, const TCounts::value_type& b) {
        return a.second.Lines > b.second.Lines || (a.second.Lines == b.second.Lines && a.second.First < b.second.First);
    };
    TLeaders leaders;
    for (const auto& entry : counts) {
        // Asked last: most hosts are named too seldom to lead.
        if (leaders.Second && !ahead(entry, *leaders.Second)) continue;
        if (passOverEngines && IsSearchEngineHost(entry.first)) continue;
        if (!leaders.First || ahead(entry, *leaders.First)) {
            leaders.Second = leaders.First;
            leaders.First = &entry;
        } else {
            leaders.Second = &entry;
        }
    }
    return leaders;
}

}  // namespace velliqor
