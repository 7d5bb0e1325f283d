#pragma once
// Stream doubles, a scratch directory and test data shared by the stream
// tests.

#include "streams/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velliqor::test {

using Bytes = std::vector<std::uint8_t>;

// Files one after the other, as when streams are joined.
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `lines` lines of `word` and a number, the numbers in a scrambled order
// from `numbers` different ones: few make text that repeats and packs
// small, many make blocks of more compressed bytes.
inline std::string Text(int lines, const std::string& word, int numbers)
{
    std::string text;
    for (int i = 0; i < lines; ++i) text += word + " line " + std::to_string(i * 7919 % numbers) + "\n";
    return text;
}

// Bytes in memory. `maxRead` makes every Read deliver at most that many
// bytes, the way a source with its own small buffer would. Seeking past the
// end is allowed, as with a file; before the start is an error.
class TMemoryStream final : public TStream {
public:
    explicit TMemoryStream(Bytes data, std::size_t maxRead = std::numeric_limits<std::size_t>::max())
        : data_(std::move(data)), maxRead_(maxRead)
    {
    }

    std::size_t Read(void* buffer, std::size_t count) override
    {
        ++reads_;
        const auto size = static_cast<std::int64_t>(data_.size());
        const std::size_t left = position_ < size ? static_cast<std::size_t>(size - position_) : 0;
        const std::size_t n = std::min({count, maxRead_, left});
        if (n > 0) {
            std::memcpy(buffer, data_.data() + position_, n);
        }
        position_ += static_cast<std::int64_t>(n);
        return n;
    }

    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override
    {
        std::int64_t base = 0;
        if (origin == TSeekOrigin::Current) {
            base = position_;
        } else if (origin == TSeekOrigin::End) {
            base = static_cast<std::int64_t>(data_.size());
        }
        if (base + offset < 0) {
            throw std::out_of_range("TMemoryStream: seek before the start");
        }
        position_ = base + offset;
        return position_;
    }

    bool SeeksAnywhere() const override { return true; }

    int Reads() const { return reads_; }

private:
    Bytes data_;
    std::size_t maxRead_;
    std::int64_t position_ = 0;
    int reads_ = 0;
};

// Shows another stream as if its data began 5 GiB into a larger file, so a
// position kept in 32 bits would be caught.
class TOffsetStream final : public TStream {
public:
    static constexpr std::int64_t kOffset = std::int64_t{5} << 30;

    explicit TOffsetStream(TStream& inner) : inner_(inner) {}

    std::size_t Read(void* buffer, std::size_t count) override { return inner_.Read(buffer, count); }

    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override
    {
        if (origin == TSeekOrigin::Begin) {
            offset -= kOffset;
        }
        return inner_.Seek(offset, origin) + kOffset;
    }

private:
    TStream& inner_;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TTempDir {
public:
    TTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velliqor-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    std::string Write(const std::string& name, const Bytes& data) const
    {
        const std::string file = *this / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + file);
        }
        return file;
    }

private:
    std::filesystem::path path_;
};

// Reads with `chunk`-sized requests until a Read gives 0, appending to
// `all` as it goes. A short Read followed by more data is a fault: callers
// take a short Read as the end.
inline void ReadAllInto(Bytes& all, TStream& stream, std::size_t chunk, std::size_t limit = std::size_t{1} << 28)
{
    Bytes buffer(chunk);
    bool shortRead = false;
    for (;;) {
        const std::size_t n = stream.Read(buffer.data(), chunk);
        if (n == 0) {
            break;
        }
        EXPECT_FALSE(shortRead) << "data delivered after a short read, at byte " << all.size();
        EXPECT_LE(n, chunk);
        shortRead = n < chunk;
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        if (all.size() > limit) {
            ADD_FAILURE() << "stream does not end";
            break;
        }
    }
}

inline Bytes ReadAll(TStream& stream, std::size_t chunk, std::size_t limit = std::size_t{1} << 28)
{
    Bytes all;
    ReadAllInto(all, stream, chunk, limit);
    return all;
}

}  // namespace velliqor::test
