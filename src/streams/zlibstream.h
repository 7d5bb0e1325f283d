#pragma once
// A read-only stream that inflates the gzip members of a file, one after
// another, checking each member's trailer. ISA-L inflates; zlib has the
// last word wherever the data is damaged or cut short.

#include "inputbuffer.h"
#include "stream.h"
#include "streamerror.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velliqor {

// zlib's text for the result, or the reader's own reason.
class EZLibError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Returns `code` when it is zero or positive; raises EZLibError with zlib's
// text for a negative code.
int ZLibCheck(int code);

// With `windowBits` 31 (16 + 15, as zlib has it) the source stands on a gzip
// file: the first member's header, read like every later member's; with -15
// (raw deflate) it stands on the first member's deflate data, its header
// already read. Each member's header is read forward only, its own CRC-16
// checked where it has one, and each member's trailer is checked (CRC-32,
// then length). A member follows wherever the next bytes are 1F 8B 08;
// anything else after a member is read to the end of the source, counted
// (TrailingBytesIgnored) and ignored. Other window bits go to inflateInit2
// unchanged and read one stream in a format zlib checks itself (15: zlib).
//
// A member is inflated by ISA-L, which is several times faster. A member
// that ISA-L cannot finish (damaged data, a cut, a trailer that does not
// match, or an empty member) is inflated again by zlib from its start, its
// bytes already delivered skipped, and zlib's outcome stands. Only what
// ISA-L delivered of a damaged member before it stopped may run past the
// point where zlib stops: the error raised is zlib's all the same. A member
// whose bytes ISA-L inflates to exactly what its trailer's CRC-32 and length
// describe is taken as read, even where zlib would refuse a construct of
// its deflate data that no compressor writes.
//
// Errors are raised as EZLibError: zlib's text for damaged data, "header
// crc mismatch" for a header whose CRC-16 does not match, "incorrect data
// check" or "incorrect length check" for a trailer that does not match,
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
    // Raises EZLibError("Invalid ZStream operation!").
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    std::uint64_t TrailingBytesIgnored() const override { return trailing_; }

private:
    // One inflate call into at most `remaining` bytes at `out`; advances both
    // by what was produced and returns zlib's code.
    int InflateInto(Bytef*& out, std::size_t& remaining);
    // The same, read on and answered: the member's end, the data's end or
    // an error.
    void ZLibStep(Bytef*& out, std::size_t& remaining);

    // One ISA-L call, and the member's end when it comes; false, with what
    // ISA-L found, when it cannot finish the member.
    bool IsalStep(Bytef*& out, std::size_t& remaining, std::string& failure);
    // Inflates the member again with zlib from its start, up to where ISA-L
    // left off; ISA-L's failure stands for a source that cannot go back.
    void RedoMemberWithZLib(const std::string& isalFailure);
    // After a member's deflate data: checks its trailer and starts the next
    // member, if one follows.
    void EndMember(std::uint32_t crc, std::uint32_t length);
    // Reads the next member's header, or, where none follows, the rest of
    // the source as trailing bytes.
    void StartNextMember();

    TInputBuffer input_;
    z_stream zstream_{};
    inflate_state isal_{};
    // Raw deflate is the body of a gzip member: a trailer and perhaps more
    // members follow it. Other window bits read one stream with zlib alone.
    bool gzipMembers_;
    // The first member's header is still to be read.
    bool headerPending_;
    // The member is inflated by zlib, after ISA-L gave up on it.
    bool zlibMember_;
    // Where the member's deflate data starts in the source.
    std::int64_t memberStart_ = 0;
    // Of the member's bytes inflated so far by zlib (ISA-L keeps its own).
    std::uint32_t crc_ = 0;
    // Bytes of the member delivered so far.
    std::uint64_t memberOut_ = 0;
    // Set once the data has ended; later reads deliver nothing.
    bool ended_ = false;
    // Bytes after the last member that start none.
    std::uint64_t trailing_ = 0;
    // Once set, the text of the error every later Read raises.
    std::string error_;
};

}  // namespace velliqor
