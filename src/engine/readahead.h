#pragma once
// Reads a stream ahead on a worker thread, so that reading (and inflating)
// the next chunks overlaps the scanning of this one.

#include "zlibstream/stream.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velliqor {

class TReadAhead {
public:
    struct Chunk {
        const char* Data = nullptr;
        std::size_t Size = 0;
        std::int64_t FilePosition = 0;  // of `file` right after the read, for progress
        bool Last = false;              // the read came short: the data has ended
    };

    // Reads `input` in chunks of `chunkSize` bytes until a short read; `file`
    // is the file under it. Neither may be touched by anyone else until this
    // object is gone.
    TReadAhead(TStream& input, TStream& file, std::size_t chunkSize);
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // The next chunk in order; it stays valid until the next call. Rethrows,
    // in order, what the worker raised.
    Chunk Next();

private:
    static constexpr std::size_t kDepth = 4;

    void Work();

    TStream& input_;
    TStream& file_;
    std::size_t chunkSize_;
    std::vector<std::vector<char>> buffers_;
    std::vector<Chunk> chunks_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t produced_ = 0;  // chunks read so far
    std::size_t taken_ = 0;     // chunks handed to the caller
    bool stop_ = false;
    bool done_ = false;         // the worker has read its last chunk or failed
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace velliqor
