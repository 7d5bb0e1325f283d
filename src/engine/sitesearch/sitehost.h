#pragma once
// The host of the site a log was written for, whose own search's results
// pages are its own pages: as the user names it, or as the first lines of a
// load tell it. A site's pages refer to each other far more than any other
// site refers to them, so the host the most referrers name is the site's,
// unless the lines name the host each request was made to.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velliqor {

// The host that `text` names ("https://www.Shop.example:8443/x" or
// "shop.example"), in lower case, without a leading "www." and a port:
// "shop.example". Empty when it names none (no letter or digit before the
// first '/', or a blank in it).
std::string SiteHostOf(std::string_view text);

// The line's referrer: the first address (http:// or https://) that opens a
// quoted value where the line has quotes (the combined format, JSON), or
// else that follows a blank (W3C); empty when there is none.
std::string_view ReferrerAddressOf(std::string_view line);

// Whether `host` (as SiteHostOf gives it) is a built-in search engine's:
// it, or a part of it after a dot, begins with a row's host text up to its
// first '/' ("google.de", "news.google.com", "bing.com").
bool IsSearchEngineHost(std::string_view host);

// Counts, over the lines it is given, the host of each line's referrer and
// the host each request was made to, where the log's format has one: the
// first field "HOST:PORT" of Apache's combined format with the virtual
// host, the cs-host field of a W3C log (named by its "#Fields:" line), or
// a JSON "host" value.
class TSiteHostVote {
public:
    void Line(std::string_view line);
    // Lines counted that named a referrer.
    std::int64_t Referrers() const { return referrers_; }
    // The request host most lines name, when more than half the lines
    // named one; else the host the most referrers name (of two named as
    // often, the one named first), a search engine's passed over: an old
    // log may hold more clicks from an engine's results than from the
    // site's own pages. Empty when no line named one.
    std::string Winner() const;
    // Whether the winner leads by far, so that more lines would hardly
    // change it: named on 100 lines or more, and on four times as many as
    // the next host.
    bool Decided() const;

private:
    // Beyond this many hosts, a host not yet seen is not counted: the site's
    // own host is named on most lines from the first.
    static constexpr std::size_t kMostHosts = 4096;

    struct TCount {
        std::int64_t Lines = 0;
        std::int64_t First = 0;  // the line that first named it, for a tie
    };
    using TCounts = std::unordered_map<std::string, TCount>;

    static constexpr std::int64_t kDecidingLines = 100;
    static constexpr std::int64_t kDecidingLead = 4;

    // The two hosts named most in the counts that decide, the leader first;
    // null where there are fewer.
    struct TLeaders {
        const TCounts::value_type* First = nullptr;
        const TCounts::value_type* Second = nullptr;
    };

    void Count(TCounts& counts, std::string_view host);
    TLeaders Leaders() const;

    std::int64_t lines_ = 0;
    std::int64_t referrers_ = 0;
    std::int64_t requests_ = 0;
    TCounts referrerHosts_;
    TCounts requestHosts_;
    std::string host_;  // the host being counted, its room kept
    // The W3C field that holds the request's host, from its "#Fields:"
    // line; -1: none.
    int w3cHostField_ = -1;
};

}  // namespace velliqor
