#pragma once
// The entry of velliqor-report's chart module (chartmodule.cpp), which the
// report loads for --chart and finds by this name. Plain C++: the report
// names it without Qt's GUI.

#include "results/chart/chartdata.h"

#include <string>

// Draws `data` into the file at `path` (local 8-bit bytes); an empty text on
// success, otherwise the message for the user.
extern "C" __attribute__((visibility("default"))) std::string VelliqorDrawChartFile(const char* path,
                                                                                    const velliqor::TChartData& data);

namespace velliqor {

using TDrawChartFile = std::string(const char* path, const TChartData& data);
inline constexpr char kDrawChartFileSymbol[] = "VelliqorDrawChartFile";

}  // namespace velliqor
