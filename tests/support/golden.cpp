/*
 * Returns a golden file's bytes for comparison, and first rewrites the file from the actual output
 * when the variable is set; a failure to write or read is recorded without stopping the test.
 */
#include "golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velliqor::test {

std::string Golden(const std::string& path, const std::string& actual)
{
    if (std::getenv("VELLIQOR_REGENERATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        out.close();
        // Closing first means a failed flush shows up in the stream state before this check.
        if (!out) ADD_FAILURE() << "cannot write " << path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace velliqor::test
