#pragma once
// A file written whole or not at all: the bytes go to a new file beside the
// final one, which is synced and renamed over it on Commit, so the name
// holds the old file or the new one, never part of either.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace velliqor {

struct TAtomicFileOptions {
    // How the temporary file's name begins, in the target's folder (its
    // process id and a count follow, then ".tmp"); empty: the target's name
    // between dots, a hidden file.
    std::string TemporaryPrefix;
    // The mode a new file gets as it is; none: 0666 less the umask. A file
    // that is replaced passes its own mode on either way.
    std::optional<mode_t> NewFileMode;
};

class TAtomicFile {
public:
    // Opens the temporary file in the folder of `fileName`, or of its final
    // target when it is a symbolic link, which is written through. Throws
    // std::runtime_error with ReasonNotToReplace, before any file is made,
    // or std::system_error.
    explicit TAtomicFile(const std::string& fileName, const TAtomicFileOptions& options = {});
    // Removes the temporary file unless Commit went through.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Throws std::system_error.
    void Write(const void* bytes, std::size_t count);
    // Syncs the file, gives it the mode of the file it replaces (a new one
    // the options' mode), renames it over the target and syncs the folder.
    // Throws std::system_error.
    void Commit();

private:
    std::string target_;
    std::string temporary_;
    std::optional<mode_t> newFileMode_;
    int fd_ = -1;
};

}  // namespace velliqor
