#pragma once
// The folder the Open dialog starts in: that of the last file opened by any
// means, kept with the main settings; the save dialogs keep their own. Paths
// are the file system's bytes.

#include <string>
#include <vector>

namespace velliqor {

// The absolute folder of the last of `fileNames` that has one (standard
// input, "-", has none); empty when none has.
std::string LastFileFolder(const std::vector<std::string>& fileNames);

// `stored` while it names a folder that exists, else the home folder.
std::string StartFolder(const std::string& stored);

// Where the save dialogs start: the folder of the last file they wrote while
// it exists, else where the Open dialog starts.
std::string SaveStartFolder(const std::string& saveFolder, const std::string& openFolder);

}  // namespace velliqor
