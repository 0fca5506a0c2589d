/*
 * Routes each open-file question to one stored function when that is set, otherwise to Qt's
 * dialog; the stored function never receives the parent widget.
 */
#include "shell/FileChooser.h"

#include <QFileDialog>

namespace cw {
namespace {

FileChooser& installed()
{
    static FileChooser chooser;
    return chooser;
}

} // namespace

QString chooseOpenFile(QWidget* parent, const FileChoice& choice)
{
    if (installed())
        return installed()(choice);
    return QFileDialog::getOpenFileName(parent, choice.title, choice.folder, choice.filter);
}

void installFileChooser(FileChooser chooser)
{
    installed() = std::move(chooser);
}

} // namespace cw
