#pragma once
// The program's version: a record fixed at build time and its two texts.

#include <QString>

namespace velliqor {

struct TVersionRecord {
    int Major;
    int Minor;
    int Release;
    int Build;
    bool PreRelease;
};

// The version this program was built as (CMake project version, build number
// and pre-release flag).
TVersionRecord BuildVersion();

// Short form "1.0.3" ("1.0.3b" for a pre-release); long form
// "v1.0.3 (build 18)": the short form and the build number.
QString GetVersionString(bool shortForm, const TVersionRecord& record = BuildVersion());

}  // namespace velliqor
