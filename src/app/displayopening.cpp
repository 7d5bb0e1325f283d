#include "displayopening.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velliqor {

namespace {

struct THeldMessage {
    QtMsgType Type;
    // Qt's contexts point to texts that last as long as the program.
    const char* File;
    int Line;
    const char* Function;
    const char* Category;
    QString Text;
};

// A message handler is a plain function: what it holds is held here.
std::vector<THeldMessage> held;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The only fatal message while the display opens is that it cannot.
    // Qt would abort after the handler returns, and anything else run now
    // would run inside QApplication's constructor.
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayMessage, stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

TDisplayOpening::TDisplayOpening() : previous_(qInstallMessageHandler(Hold)) {}

TDisplayOpening::~TDisplayOpening()
{
    qInstallMessageHandler(previous_);
    for (const THeldMessage& message : held) {
        const QMessageLogContext context(message.File, message.Line, message.Function, message.Category);
        if (previous_)
            previous_(message.Type, context, message.Text);
        else
            qt_message_output(message.Type, context, message.Text);
    }
    held.clear();
}

}  // namespace velliqor
