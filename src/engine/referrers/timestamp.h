#pragma once
// The day of a log line: the date of the leftmost timestamp in it that is a
// valid date and time.

#include "engine/table/days.h"

#include <string_view>

namespace velliqor {

// The day of the leftmost valid timestamp in `line`, in one of the forms
//   [07/Mar/2024:10:18:00 +0100]   common and combined log formats (zone required)
//   2024-03-07T10:18:00            ISO 8601 / RFC 3339, as JSON logs write it
//   2024-03-07 10:18:00            the W3C extended format
// (any fraction or zone after the last two is allowed and not read). A
// candidate that is no valid date and time (30 February, hour 24, month 13)
// is passed over. kNoDay when the line holds none.
TDay FindLineDay(std::string_view line);

}  // namespace velliqor
