#pragma once
// A file written whole or not at all: the bytes go to a new file beside the
// final one, which is synced and renamed over it on Commit, so the name
// holds the old file or the new one, never part of either.

#include <cstddef>
#include <string>

namespace velliqor {

class TAtomicFile {
public:
    // Opens the temporary file in the folder of `fileName`, or of its final
    // target when it is a symbolic link, which is written through. Throws
    // std::runtime_error with ReasonNotToReplace, before any file is made,
    // or std::system_error.
    explicit TAtomicFile(const std::string& fileName);
    // Removes the temporary file unless Commit went through.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Throws std::system_error.
    void Write(const void* bytes, std::size_t count);
    // Syncs the file, gives it the mode of the file it replaces (a new one
    // has the mode that the umask leaves), renames it over the target and
    // syncs the folder. Throws std::system_error.
    void Commit();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace velliqor
