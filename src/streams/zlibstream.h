#pragma once
// A read-only stream that inflates the gzip members of a file, one after
// another, checking each member's trailer.

#include "inputbuffer.h"
#include "stream.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velliqor {

class EZLibError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns `code` when it is zero or positive; raises EZLibError with zlib's
// text for a negative code.
int ZLibCheck(int code);

// With `windowBits` -15 (raw deflate) the source stands on the first
// member's deflate data, its header already read (see IsGzipHeader). Each
// member's trailer is checked (CRC-32, then length), and a member follows
// wherever the next bytes are 1F 8B 08; anything else after a member is
// ignored, and the source may be left anywhere up to its end. Other window
// bits go to inflateInit2 unchanged and read one stream in a format zlib
// checks itself (15: zlib).
//
// Errors are raised as EZLibError: zlib's text for damaged data, "incorrect
// data check" or "incorrect length check" for a trailer that does not match,
// "unexpected end of file" when the file ends inside a member (its header,
// its deflate data or its trailer). A Read that meets an error returns what
// it inflated before it, a short count; the Read after it raises the error,
// as does every later one (a Read with nothing to deliver raises at once).
// So what is delivered before an error is exactly all that was inflated
// before it, whatever the read sizes; a reader that must hear of the error
// reads on after a short count until a Read gives nothing.
class TZLibStream final : public TStream {
public:
    // `source` must outlive this stream.
    TZLibStream(TStream& source, int windowBits);
    ~TZLibStream() override;
    TZLibStream(const TZLibStream&) = delete;
    TZLibStream& operator=(const TZLibStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    // Both raise EZLibError("Invalid ZStream operation!").
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

private:
    // One inflate call into at most `remaining` bytes at `out`; advances both
    // by what was produced and returns zlib's code.
    int InflateInto(Bytef*& out, std::size_t& remaining);
    // After a member's deflate data: checks its trailer and starts the next
    // member, if one follows.
    void EndMember();
    void StartNextMember();

    TInputBuffer input_;
    z_stream zstream_{};
    // Raw deflate is the body of a gzip member: a trailer and perhaps more
    // members follow it.
    bool gzipMembers_;
    // CRC-32 of the member's bytes inflated so far.
    std::uint32_t crc_ = 0;
    // Set once the data has ended; later reads deliver nothing.
    bool ended_ = false;
    // Once set, the text of the error every later Read raises.
    std::string error_;
};

}  // namespace velliqor
