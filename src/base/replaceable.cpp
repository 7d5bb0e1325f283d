/*
 * Checks a name with stat, which follows links: a missing name or other failure passes, while a
 * looping link gives ELOOP's message.
 */
#include "replaceable.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace velliqor {

std::string ReasonNotToReplace(const std::string& fileName)
{
    struct stat status;
    if (::stat(fileName.c_str(), &status) != 0) return errno == ELOOP ? std::generic_category().message(ELOOP) : "";
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return "";
    return "Not a regular file";
}

}  // namespace velliqor
