#pragma once
// What looking for the site's own search adds to a load: the site's host,
// from the first lines of the load unless the user named it, the marks
// that find its results pages' addresses in the chunks, and the lines'
// sightings added to the finder in the order of the lines.

#include "engine/sitesearch/sitemarks.h"
#include "linebatch.h"
#include "loader.h"

#include <optional>
#include <string>
#include <vector>

namespace velliqor {

// The host that the first lines of the files name (TSiteHostVote), read in
// order up to 10,000 lines with a referrer or 1 MiB of text, whichever
// comes first, and from 16 files at most; empty when they name none. A
// site's own host leads any such sample by far, and the load waits for it:
// where the vote is decided after 256 KiB, the sample ends there.
// Standard input, which cannot be read twice, and results files, which
// hold no lines, are passed over. A file that cannot be read ends the
// sample quietly: the load reads it again and tells what is wrong.
std::string SampleSiteHost(const std::vector<std::string>& fileNames);

class TSiteScan {
public:
    // `options.SiteSearch` none: the load as it is. Otherwise its host, found
    // by SampleSiteHost unless the finder names one. The finder must outlive
    // this object.
    TSiteScan(const std::vector<std::string>& fileNames, const TLoadOptions& options);

    // For the line sources; none while no host is known.
    const TSiteMarks* Marks() const { return marks_ ? &*marks_ : nullptr; }
    // What the batch's lines tell, to the finder.
    void Add(const TLineBatch& batch) const;

private:
    TSiteSearchFinder* finder_;
    std::optional<TSiteMarks> marks_;
};

}  // namespace velliqor
