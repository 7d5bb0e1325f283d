#include "gzipheader.h"

#include <algorithm>
#include <array>

namespace velliqor {

namespace {

// The header's input when it is read straight from the file.
class TStreamInput {
public:
    TStreamInput(TStream& stream, std::int64_t size) : stream_(stream), size_(size) {}

    bool Read(std::uint8_t* bytes, std::size_t count) { return stream_.Read(bytes, count) == count; }

    bool Skip(std::size_t count)
    {
        return stream_.Seek(static_cast<std::int64_t>(count), TSeekOrigin::Current) <= size_;
    }

    // Reads in blocks rather than byte by byte and gives back what follows
    // the terminator.
    bool SkipThroughZero()
    {
        std::array<std::uint8_t, 256> block;
        for (;;) {
            const std::size_t got = stream_.Read(block.data(), block.size());
            if (got == 0) {
                return false;
            }
            const auto end = block.begin() + static_cast<std::ptrdiff_t>(got);
            const auto zero = std::find(block.begin(), end, std::uint8_t{0});
            if (zero != end) {
                const auto after = static_cast<std::int64_t>(end - zero - 1);
                if (after > 0) {
                    stream_.Seek(-after, TSeekOrigin::Current);
                }
                return true;
            }
        }
    }

private:
    TStream& stream_;
    std::int64_t size_;
};

}  // namespace

bool IsGzipHeader(TStream& stream)
{
    const std::int64_t size = stream.Size();
    if (size < 4) {
        return false;
    }

    // A file shorter than the fixed header is judged with the missing bytes
    // as zero.
    std::array<std::uint8_t, kGzipFixedHeaderSize> header{};
    const std::size_t n = stream.Read(header.data(), header.size());
    if (!IsGzipMemberStart(header.data())) {
        stream.Seek(-static_cast<std::int64_t>(n), TSeekOrigin::Current);
        return false;
    }

    // A header cut short is still a gzip header: the inflater then finds
    // the file ended inside the member.
    TStreamInput input(stream, size);
    SkipGzipHeaderFields(header[3], input);
    return true;
}

}  // namespace velliqor
