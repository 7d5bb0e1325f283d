#include "zlibstream.h"

#include "crc32.h"
#include "gzipheader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace velliqor {

namespace {

// zlib's own texts, kept here because zError() indexes a table without a
// range check and an unknown code would read past its end.
std::string ErrorText(int code)
{
    switch (code) {
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_DATA_ERROR:
        return "data error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    default:
        return "unknown zlib error " + std::to_string(code);
    }
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

[[noreturn]] void InvalidOperation() { throw EZLibError("Invalid ZStream operation!"); }

}  // namespace

int ZLibCheck(int code)
{
    if (code < 0) {
        throw EZLibError(ErrorText(code));
    }
    return code;
}

TZLibStream::TZLibStream(TStream& source, int windowBits)
    : input_(source),
      gzipMembers_(windowBits < 0 || windowBits > 15),
      headerPending_(windowBits > 15),
      zlibMember_(!gzipMembers_),
      memberStart_(input_.Offset())
{
    // Both inflaters see each member's deflate data raw: the headers and
    // trailers are read here.
    const int rawBits = windowBits > 15 ? 16 - windowBits : windowBits;
    // A failing inflateInit2 frees what it allocated, and the destructor
    // does not run, so nothing is left to end.
    ZLibCheck(inflateInit2(&zstream_, rawBits));
    if (gzipMembers_) {
        isal_inflate_init(&isal_);
        isal_.crc_flag = ISAL_GZIP_NO_HDR;
        isal_.hist_bits = static_cast<std::uint32_t>(-rawBits);
    }
}

TZLibStream::~TZLibStream() { inflateEnd(&zstream_); }

int TZLibStream::InflateInto(Bytef*& out, std::size_t& remaining)
{
    // avail_out is an uInt; larger requests are served in several calls.
    const auto room = static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
    zstream_.next_in = const_cast<Bytef*>(input_.Data());
    zstream_.avail_in = static_cast<uInt>(input_.Size());
    zstream_.next_out = out;
    zstream_.avail_out = room;
    const int code = inflate(&zstream_, Z_NO_FLUSH);
    input_.Consume(input_.Size() - zstream_.avail_in);
    const uInt produced = room - zstream_.avail_out;
    // While the bytes are still in the cache.
    crc_ = Crc32(crc_, out, produced);
    out += produced;
    remaining -= produced;
    return code;
}

void TZLibStream::ZLibStep(Bytef*& out, std::size_t& remaining)
{
    // At the end of the source zlib may still hold output decoded from
    // input it has already taken (the rest of a long match): it comes out
    // before the end is noticed.
    input_.Fill();
    const int code = InflateInto(out, remaining);
    if (code == Z_STREAM_END) {
        if (gzipMembers_) {
            EndMember(crc_, static_cast<std::uint32_t>(zstream_.total_out));
        } else {
            ended_ = true;
        }
    } else if (code == Z_BUF_ERROR) {
        // No progress with room to spare: the input has run out.
        error_ = "unexpected end of file";
    } else if (code == Z_NEED_DICT) {
        // No dictionary can be supplied; asking again would never progress.
        error_ = "need dictionary";
    } else if (code < 0) {
        error_ = ErrorText(code);
    }
}

bool TZLibStream::IsalStep(Bytef*& out, std::size_t& remaining, std::string& failure)
{
    const bool inputEnded = !input_.Fill();
    const auto room = static_cast<std::uint32_t>(std::min<std::size_t>(remaining, UINT32_MAX));
    isal_.next_in = const_cast<std::uint8_t*>(input_.Data());
    isal_.avail_in = static_cast<std::uint32_t>(input_.Size());
    isal_.next_out = out;
    isal_.avail_out = room;
    const auto given = isal_.avail_in;
    const int code = isal_inflate(&isal_);
    // After an error ISA-L's counts mean nothing: what this call wrote is
    // left for zlib to write again.
    if (code != ISAL_DECOMP_OK || isal_.avail_in > given || isal_.avail_out > room) {
        failure = ErrorText(Z_DATA_ERROR);
        return false;
    }
    input_.Consume(given - isal_.avail_in);
    const std::uint32_t produced = room - isal_.avail_out;
    out += produced;
    remaining -= produced;
    memberOut_ += produced;
    if (isal_.block_state == ISAL_BLOCK_FINISH) {
        // ISA-L takes its input in whole words: the bytes past the deflate
        // data that it holds are the trailer's, and go back.
        std::array<std::uint8_t, 8> ahead;
        const auto count = static_cast<std::size_t>(isal_.read_in_length / 8);
        const std::uint64_t bits = isal_.read_in >> (isal_.read_in_length % 8);
        for (std::size_t i = 0; i < count; ++i) ahead[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        input_.PutBack(ahead.data(), count);
        // An empty member's trailer of zeros would match any data that
        // inflates to nothing, such as a block that zlib would refuse:
        // zlib reads it again (it costs nothing).
        if (memberOut_ == 0) {
            failure = ErrorText(Z_DATA_ERROR);
            return false;
        }
        // A trailer that does not match may mean data that ISA-L took and
        // zlib would not: zlib is asked too.
        EndMember(isal_.crc, isal_.total_out);
        failure = std::exchange(error_, std::string());
        return failure.empty();
    }
    if (inputEnded && produced == 0) {
        failure = "unexpected end of file";
        return false;
    }
    return true;
}

void TZLibStream::RedoMemberWithZLib(const std::string& isalFailure)
{
    try {
        input_.Restart(memberStart_);
    } catch (const std::exception&) {
        // A source that cannot go back so far (a pipe): ISA-L's word stands.
        error_ = isalFailure;
        return;
    }
    ZLibCheck(inflateReset(&zstream_));
    crc_ = 0;
    zlibMember_ = true;
    // What ISA-L delivered of the member is inflated again and dropped.
    std::array<Bytef, 65536> dropped;
    for (std::uint64_t skip = memberOut_; skip > 0 && zlibMember_ && !ended_ && error_.empty();) {
        Bytef* at = dropped.data();
        std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(skip, dropped.size()));
        const std::size_t asked = room;
        ZLibStep(at, room);
        skip -= asked - room;
    }
}

std::size_t TZLibStream::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<Bytef*>(buffer);
    std::size_t remaining = count;
    while (remaining > 0 && !ended_ && error_.empty()) {
        if (headerPending_) {
            headerPending_ = false;
            StartNextMember();
        } else if (zlibMember_) {
            ZLibStep(out, remaining);
        } else if (std::string failure; !IsalStep(out, remaining, failure)) {
            RedoMemberWithZLib(failure);
        }
    }
    if (!error_.empty() && remaining == count && count > 0) {
        throw EZLibError(error_);
    }
    return count - remaining;
}

void TZLibStream::EndMember(std::uint32_t crc, std::uint32_t length)
{
    // Each field is checked as soon as it is in: a wrong CRC is reported
    // even when the file ends inside the length after it.
    std::array<std::uint8_t, 4> field;
    if (!input_.Read(field.data(), field.size())) {
        error_ = "unexpected end of file";
    } else if (LittleEndian32(field.data()) != crc) {
        error_ = "incorrect data check";
    } else if (!input_.Read(field.data(), field.size())) {
        error_ = "unexpected end of file";
    } else if (LittleEndian32(field.data()) != length) {
        error_ = "incorrect length check";
    } else {
        StartNextMember();
    }
}

void TZLibStream::StartNextMember()
{
    const std::int64_t from = input_.Offset();
    switch (ReadGzipMemberHeader(input_)) {
    case TGzipHeader::Read:
        break;
    case TGzipHeader::NotAMember:
        // Read on to the end, as gzip does, so that what is ignored can be
        // told.
        input_.SkipToEnd();
        trailing_ = static_cast<std::uint64_t>(input_.Offset() - from);
        ended_ = true;
        return;
    case TGzipHeader::Cut:
        error_ = "unexpected end of file";
        return;
    case TGzipHeader::BadCrc:
        error_ = "header crc mismatch";
        return;
    }
    // Every member's header is read here, by the same rules as the first
    // one's; ISA-L (and zlib, should it be needed) see raw deflate.
    memberStart_ = input_.Offset();
    memberOut_ = 0;
    zlibMember_ = false;
    const std::uint32_t historyBits = isal_.hist_bits;
    isal_inflate_reset(&isal_);
    isal_.crc_flag = ISAL_GZIP_NO_HDR;
    isal_.hist_bits = historyBits;
}

std::int64_t TZLibStream::Seek(std::int64_t, TSeekOrigin) { InvalidOperation(); }

}  // namespace velliqor
