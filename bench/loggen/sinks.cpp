/*
 * Sinks form a chain: TFileSink writes to a file, or to stdout for the path "-", and TGzipSink
 * compresses what it gets and passes the gzip stream to the next sink. Only Close finishes the
 * deflate stream and closes the next sink, while the destructors just release resources, so Close
 * must be called.
 */
#include "sinks.h"

#include <cerrno>
#include <cstring>

namespace velliqor::loggen {

TFileSink::TFileSink(const std::string& path)
    : path_(path), file_(path == "-" ? stdout : std::fopen(path.c_str(), "wb")), owned_(path != "-")
{
    if (file_ == nullptr) throw ESinkError(path + ": " + std::strerror(errno));
}

TFileSink::~TFileSink()
{
    if (owned_ && file_ != nullptr) std::fclose(file_);
}

void TFileSink::Write(const char* data, std::size_t size)
{
    // Blocks are large, so stdio hands them straight to write().
    if (std::fwrite(data, 1, size, file_) != size) throw ESinkError(path_ + ": " + std::strerror(errno));
}

void TFileSink::Close()
{
    if (file_ == nullptr) return;
    // stdout is only flushed, since this sink did not open it. file_ is cleared before throwing,
    // so neither a later Close nor the destructor closes it again.
    const bool failed = owned_ ? std::fclose(file_) != 0 : std::fflush(file_) != 0;
    file_ = nullptr;
    if (failed) throw ESinkError(path_ + ": " + std::strerror(errno));
}

TGzipSink::TGzipSink(TSink& next, int level) : next_(next), output_(1 << 20)
{
    // windowBits 15 + 16: zlib writes the gzip header and trailer itself.
    if (deflateInit2(&stream_, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw ESinkError("deflateInit2 failed");
    }
}

TGzipSink::~TGzipSink() { deflateEnd(&stream_); }

// With Z_NO_FLUSH the loop repeats while deflate fills the whole buffer, since more output may be
// pending. With Z_FINISH it repeats until deflate reports the end of the stream.
void TGzipSink::Deflate(int flush)
{
    do {
        stream_.next_out = reinterpret_cast<Bytef*>(output_.data());
        stream_.avail_out = static_cast<uInt>(output_.size());
        const int code = deflate(&stream_, flush);
        if (code == Z_STREAM_ERROR) throw ESinkError("deflate failed");
        const std::size_t produced = output_.size() - stream_.avail_out;
        if (produced > 0) next_.Write(output_.data(), produced);
        if (flush == Z_FINISH && code == Z_STREAM_END) return;
    } while (stream_.avail_out == 0 || flush == Z_FINISH);
}

void TGzipSink::Write(const char* data, std::size_t size)
{
    while (size > 0) {
        // avail_in is 32 bits wide.
        const std::size_t part = size < (1u << 30) ? size : (1u << 30);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = static_cast<uInt>(part);
        Deflate(Z_NO_FLUSH);
        data += part;
        size -= part;
    }
}

void TGzipSink::Close()
{
    // A second Close does nothing, so the gzip trailer is written once and the next sink is closed
    // once.
    if (!open_) return;
    open_ = false;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    Deflate(Z_FINISH);
    next_.Close();
}

}  // namespace velliqor::loggen
