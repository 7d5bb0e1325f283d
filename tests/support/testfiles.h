#pragma once
// Temporary log files for the loader's tests.

#include <string>
#include <vector>

// Set in builds with AddressSanitizer, whose quarantine keeps freed memory
// resident and which makes very long tests too slow.
#if defined(__SANITIZE_ADDRESS__)
#define VELLIQOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLIQOR_ASAN 1
#endif
#endif

// Set in builds with ThreadSanitizer, whose shadow memory grows with all
// the data a test touches.
#if defined(__SANITIZE_THREAD__)
#define VELLIQOR_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELLIQOR_TSAN 1
#endif
#endif

namespace velliqor::test {

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // Writes `bytes` to a file of that name in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// One combined-format access log line with this referrer, ending in LF.
std::string LogLine(const std::string& referrer);

// A complete gzip file (header, deflate data, trailer) holding `data`.
std::string Gzip(const std::string& data);

// The same with `name` in its header and, unless None, the header's own
// CRC-16: as it should be, or with one bit changed.
enum class THeaderCrc { None, Matching, Wrong };
std::string GzipNamed(const std::string& data, const std::string& name, THeaderCrc crc = THeaderCrc::None);

// What a compressing tool (`command`, reading standard input and writing
// standard output: "xz -c", "bzip2 -c", "zstd -q -c") makes of `data`.
std::string CompressedBy(const std::string& command, const std::string& data);

// Names that a file written whole must not replace, made in `folder`: a
// character device (where this user may make one), a FIFO, a symbolic link
// to each, and two links that lead to each other; each with the reason the
// refusal gives.
struct TNoFileName {
    std::string Path;
    std::string Reason;
};
std::vector<TNoFileName> MakeNamesOfNoFile(const std::string& folder);

// What `path` itself is, a link not followed: its type, inode and device
// number, and a link's text. The same before and after: left untouched.
std::string NodeIdentity(const std::string& path);

}  // namespace velliqor::test
