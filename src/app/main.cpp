#include "ui/main/mainform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velliqor"));
    velliqor::TMainForm form;
    form.show();
    return app.exec();
}
