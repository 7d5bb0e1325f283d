#pragma once
// The dialog that asks where to write a file: Export, Save Results and Save
// Chart each offer their file types in it.

#include <QString>

#include <initializer_list>
#include <optional>

class QWidget;

namespace velliqor {

// A type the dialog offers: its name filter, and its suffix, which a name
// typed without one gets and which, typed, chooses the type.
struct TSaveFileType {
    QString Filter;
    QString Suffix;
};

struct TSaveFileChoice {
    QString Path;
    QString Filter;  // the name filter of the type the file is written as
};

// Asks for a file to write, starting in `folder` with the first of `types`
// chosen and the name `stem` with its suffix (none for an empty stem), and,
// when that file exists, whether to replace it. None when the dialog is
// cancelled.
std::optional<TSaveFileChoice> ChooseFileToSave(QWidget* parent, const QString& caption, const QString& folder,
                                                const QString& stem, std::initializer_list<TSaveFileType> types);

}  // namespace velliqor
