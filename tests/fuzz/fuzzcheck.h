#pragma once
// What the fuzz targets share: a check that stops the run with a message,
// under the fuzzer and in the corpus replay alike, and a reader that turns
// the input bytes into choices.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace velliqor::fuzz {

// Takes numbers and byte runs off the front of the input; once it is used
// up, numbers read as 0 and runs as empty.
class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte()
    {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::string_view Bytes(std::size_t count)
    {
        if (count > size_) count = size_;
        const std::string_view run(reinterpret_cast<const char*>(data_), count);
        data_ += count;
        size_ -= count;
        return run;
    }
    std::string_view Rest() { return Bytes(size_); }
    bool Empty() const { return size_ == 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace velliqor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
