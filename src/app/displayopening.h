#pragma once
// QApplication opens the display as it is built, and where it cannot it
// aborts after a page about platform plugins. While a TDisplayOpening lives,
// what Qt says is held back: a failure to open the display ends the program
// with one line and status 1; anything else Qt said is passed on when the
// TDisplayOpening goes. One at a time.

#include <QtGlobal>

namespace velliqor {

inline constexpr char kNoDisplayMessage[] = "velliqor: cannot open a display; use velliqor-report for a shell\n";

class TDisplayOpening {
public:
    TDisplayOpening();
    ~TDisplayOpening();
    TDisplayOpening(const TDisplayOpening&) = delete;
    TDisplayOpening& operator=(const TDisplayOpening&) = delete;

private:
    QtMessageHandler previous_;
};

}  // namespace velliqor
