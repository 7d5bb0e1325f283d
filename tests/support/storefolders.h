#pragma once
// Temporary configuration folders for the registry store's tests: the user's
// and the machine's root files live in a fresh folder per test.

#include "settings/regdocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor::test {

// The store tells what it could not read or write on standard error; its
// tests read what it said.
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Points XDG_CONFIG_HOME and XDG_CONFIG_DIRS at new folders below one
// temporary folder, and restores both variables and removes the folder when
// it goes.
class TStoreFolders {
public:
    TStoreFolders();
    ~TStoreFolders();
    TStoreFolders(const TStoreFolders&) = delete;
    TStoreFolders& operator=(const TStoreFolders&) = delete;

    const std::string& Root() const { return root_; }
    std::string UserFolder() const { return root_ + "/home/velliqor"; }
    std::string UserFile() const { return UserFolder() + "/user.reg"; }
    std::string MachineFile() const { return root_ + "/etc/velliqor/machine.reg"; }

    void WriteUser(const std::string& text) const;
    void WriteMachine(const std::string& text) const;
    std::string ReadUser() const;
    // The user's file parsed; a parse failure or a skipped line fails the
    // test.
    TRegDocument UserDocument() const;
    // Names of the files in the user's folder.
    std::vector<std::string> UserFolderEntries() const;

private:
    std::string root_;
    std::string oldHome_, oldDirs_;
    bool hadHome_ = false, hadDirs_ = false;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// "REGEDIT4" and the given lines, each ended by a line break.
std::string RegText(const std::vector<std::string>& lines);

// The values of one key of a document as name=data lines, for comparisons
// that show the difference.
std::vector<std::string> ValueLines(const TRegDocument& document, const std::string& keyPath);

}  // namespace velliqor::test
