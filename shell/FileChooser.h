#pragma once

#include <QString>

#include <functional>

class QWidget;

// The main window's open-file dialog. Tests install a chooser that answers without a dialog.

namespace cw {

struct FileChoice {
    QString title;
    QString folder;   // where the dialog starts
    QString filter;   // "Text files (*.txt);;All files (*)"
};

// The chosen file's path, or empty when the user cancelled.
using FileChooser = std::function<QString(const FileChoice&)>;

QString chooseOpenFile(QWidget* parent, const FileChoice& choice);
// An empty chooser goes back to the real dialog.
void installFileChooser(FileChooser chooser);

} // namespace cw
