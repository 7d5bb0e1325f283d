#pragma once
// The pictures of the actions: the desktop theme's icon where it has one,
// else a picture of the widget style, so no button is ever blank.

#include <QIcon>

namespace velliqor {

enum class TActionImage {
    Open,         // 1
    Exit,         // 6
    About,        // 7
    Copy,         // 11
    SelectAll,    // 14
    Find,         // 15
    FindAgain,    // 16
    Filter,       // 17: no filters set
    FilterSet,    // 18: filters set
    HideWords,    // 20
    ShowPercent,  // 21
    Stop,         // Stop loading, beyond the first design's pictures
};

QIcon ActionIcon(TActionImage image);

}  // namespace velliqor
