#include "sitescan.h"

#include "engine/resultsfile/resultsfile.h"
#include "engine/scan/textsearch.h"
#include "engine/sitesearch/finder.h"
#include "engine/sitesearch/sitehost.h"
#include "linefeed.h"
#include "streams/filestream.h"
#include "streams/logdecoder.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>

namespace velliqor {

namespace {

constexpr std::size_t kSampleBytes = 1024 * 1024;
// Where the vote is decided after this much, the sample ends there: the
// load waits for it.
constexpr std::size_t kDecidingBytes = 256 * 1024;
constexpr std::int64_t kSampleReferrers = 10000;
constexpr std::size_t kSampleFiles = 16;
constexpr std::size_t kPieceSize = 256 * 1024;
// A longer line is read by its head: a referrer stands near a line's start.
constexpr std::size_t kLongestLine = 64 * 1024;

class TSample {
public:
    bool Full() const
    {
        return bytes_ >= kSampleBytes || vote_.Referrers() >= kSampleReferrers ||
               (bytes_ >= kDecidingBytes && vote_.Decided());
    }
    std::string Winner() const { return vote_.Winner(); }

    // Reads the file's lines until its end or until the sample is full.
    void Read(const std::string& name)
    {
        TFileStream file(name);
        const std::unique_ptr<TStream> decoder = OpenLogDecoder(file);
        TStream& text = decoder ? *decoder : file;
        std::vector<char> piece(kPieceSize);
        std::string carried;  // the head of a line that the piece ended in
        for (bool first = true; !Full(); first = false) {
            const std::size_t got = ReadChunk(text, piece.data(), piece.size());
            if (first && StartsResultsFile(std::string_view(piece.data(), got))) return;
            bytes_ += got;
            const char* const end = piece.data() + got;
            for (const char* at = piece.data(); at < end;) {
                const char* const lineEnd = FindLineBreak(at, end);
                const auto length = static_cast<std::size_t>(lineEnd - at);
                if (lineEnd == end || !carried.empty()) {
                    carried.append(at, std::min(length, kLongestLine - std::min(carried.size(), kLongestLine)));
                    if (lineEnd == end) break;
                    vote_.Line(carried);
                    carried.clear();
                } else if (length > 0) {
                    vote_.Line(std::string_view(at, length));
                }
                at = lineEnd + 1;
            }
            if (got < piece.size()) break;
        }
        if (!carried.empty()) vote_.Line(carried);
    }

private:
    TSiteHostVote vote_;
    std::size_t bytes_ = 0;
};

}  // namespace

std::string SampleSiteHost(const std::vector<std::string>& fileNames)
{
    TSample sample;
    std::size_t files = 0;
    try {
        for (const std::string& name : fileNames) {
            if (sample.Full() || files == kSampleFiles) break;
            if (name == kStandardInputName) continue;
            ++files;
            sample.Read(name);
        }
    } catch (const std::exception&) {
        // The load meets it again and tells it.
    }
    return sample.Winner();
}

TSiteScan::TSiteScan(const std::vector<std::string>& fileNames, const TLoadOptions& options)
    : finder_(options.SiteSearch)
{
    if (!finder_) return;
    if (finder_->Host().empty()) finder_->SetHost(SampleSiteHost(fileNames));
    if (finder_->Host().empty()) return;
    marks_.emplace(finder_->Host(), options.Engines);
}

void TSiteScan::Add(const TLineBatch& batch) const
{
    if (marks_ && batch.Sightings) finder_->Add(*batch.Sightings);
}

}  // namespace velliqor
