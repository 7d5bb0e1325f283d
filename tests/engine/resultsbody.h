#pragma once
// Results files made field by field, for the tests of what the reader
// refuses and of what it reads in bounded memory.

#include "engine/resultsfile/resultsfile.h"
#include "engine/resultsfile/resultsformat.h"

#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velliqor::test {

// A body in the fields of docs/results-file.md.
class TResultsBody {
public:
    TResultsBody& Number(std::uint64_t value)
    {
        char bytes[10];
        data_.append(bytes, results::PutVarint(bytes, value));
        return *this;
    }
    TResultsBody& Signed(std::int64_t value) { return Number(results::ZigZag(value)); }
    TResultsBody& Bytes(std::string_view bytes)
    {
        data_ += bytes;
        return *this;
    }
    TResultsBody& Text(std::string_view text) { return Number(text.size()).Bytes(text); }
    TResultsBody& End() { return Bytes(results::kBodyEnd); }

    // The whole file: the header of `version`, readable from that version
    // on, and the body as one zstd frame with its checksum, as the writer
    // makes it.
    std::string File(std::uint32_t version = 1) const
    {
        std::string file(kResultsFileMagic);
        file += std::string{static_cast<char>(version), 0, 0, 0, static_cast<char>(version), 0, 0, 0};
        ZSTD_CCtx* const context = ZSTD_createCCtx();
        ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
        std::string packed(ZSTD_compressBound(data_.size()), '\0');
        const std::size_t size = ZSTD_compress2(context, packed.data(), packed.size(), data_.data(), data_.size());
        ZSTD_freeCCtx(context);
        if (ZSTD_isError(size)) throw std::runtime_error(ZSTD_getErrorName(size));
        return file + packed.substr(0, size);
    }

private:
    std::string data_;
};

}  // namespace velliqor::test
