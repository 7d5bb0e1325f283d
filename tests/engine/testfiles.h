#pragma once
// Temporary log files for the loader's tests.

#include <string>

namespace velliqor::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes `bytes` to a file of that name in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A complete gzip file (header, deflate data, trailer) holding `data`.
std::string Gzip(const std::string& data);

}  // namespace velliqor::test
