/*
 * Shows the program's boxes as modal Qt dialogs and turns what the user did into the numbers and
 * paths that callers work with. A caller gets the service from messages() and calls a method,
 * which blocks until the dialog closes. Each dialog is built for that one call with the active
 * window as its parent, so nothing is kept between calls. The one shared state is the installed
 * pointer, which messages() reads afresh each time and which takes precedence over the built-in
 * service.
 */
#include "platform/MessageService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace cw {
namespace {

class DialogMessageService final : public IMessageService {
public:
    int show(const MessageBox& box) override
    {
        QMessageBox dialog(iconOf(box.icon), box.title, box.text, QMessageBox::NoButton,
                           QApplication::activeWindow());
        // The list ties each Qt button to its answer number and keeps the classic order. The
        // default button is picked by its place here, not on screen, where the platform may
        // arrange buttons differently: defaultButton 2 of YesNoCancel is No. A position outside
        // the list sets no default.
        const QList<QPair<QMessageBox::StandardButton, int>> buttons = buttonsOf(box.buttons);
        for (const auto& [button, answer] : buttons)
            dialog.addButton(button);
        if (box.helpButton)
            dialog.addButton(QMessageBox::Help);
        if (box.defaultButton >= 1 && box.defaultButton <= buttons.size())
            dialog.setDefaultButton(buttons[box.defaultButton - 1].first);
        keepTitleWhole(dialog);
        const auto clicked = static_cast<QMessageBox::StandardButton>(dialog.exec());
        // A result that matches no pair and isn't Help reaches the last return: an OK-only box
        // gives 1, every other set gives 2, even YesNo, which has no Cancel button.
        for (const auto& [button, answer] : buttons)
            if (button == clicked)
                return answer;
        if (box.helpButton && clicked == QMessageBox::Help)
            return AnswerHelp;
        // Closing the box with its title-bar button answers like Escape would.
        return buttons.size() == 1 ? buttons.front().second : AnswerCancel;
    }

    bool input(const InputRequest& request, QString& text) override
    {
        bool ok = false;
        const QString answer = QInputDialog::getText(QApplication::activeWindow(), request.title, request.prompt,
                                                     request.secret ? QLineEdit::Password : QLineEdit::Normal,
                                                     request.defaultText, &ok);
        // An empty text confirmed with OK is still an answer, so only the returned flag tells it
        // from a cancel.
        if (ok)
            text = answer;
        return ok;
    }

    QString chooseFile(const FileRequest& request) override
    {
        QWidget* parent = QApplication::activeWindow();
        if (request.chooseFolder)
            return QFileDialog::getExistingDirectory(parent, request.title, request.folder);
        return request.save ? QFileDialog::getSaveFileName(parent, request.title, request.folder, request.filter)
                            : QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
    }

    QStringList chooseFiles(const FileRequest& request) override
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        QString folder;
        if (request.orWholeFolder) {
            // The platform's own dialog cannot take a button of ours.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // Looked up after the option is set, since a native dialog has no Qt button box to
            // find. If none is found, the dialog simply runs without the extra button.
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
                QPushButton* whole = buttons->addButton(QStringLiteral("Whole &Folder"), QDialogButtonBox::ActionRole);
                QObject::connect(whole, &QPushButton::clicked, &dialog, [&dialog, &folder] {
                    folder = dialog.directory().absolutePath();
                    // An ActionRole button doesn't close the dialog by itself. QFileDialog's own
                    // done() is protected, so it is reached through the base class; calling it
                    // directly also needs no file to be selected.
                    static_cast<QDialog&>(dialog).done(QDialog::Accepted);
                });
            }
        }
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // The folder is filled only by the extra button, so an empty one means files were picked
        // the usual way.
        return folder.isEmpty() ? dialog.selectedFiles() : QStringList{folder};
    }

private:
    // A box sized to a short text is narrower than its title, which the title bar then cuts in
    // its middle ("Conf… etion"): the box is at least as wide as its title and the title bar's
    // buttons. A row of that width under the box's own rows widens it, as the box sizes itself
    // to its layout.
    static void keepTitleWhole(QMessageBox& dialog)
    {
        auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
        if (!grid || dialog.windowTitle().isEmpty())
            return;
        QFont bold = QApplication::font();
        bold.setBold(true);
        // A title 200 pixels wide asks for 340.
        const int width = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + kTitleBarButtonsPixels;
        // The item has no height and spans all columns, so it widens the box as a whole without
        // stretching one column or adding a visible gap.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // The close, and on some desktops the minimise and maximise, buttons with their margins.
    static constexpr int kTitleBarButtonsPixels = 140;

    static QMessageBox::Icon iconOf(MsgIcon icon)
    {
        switch (icon) {
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }

    // The order of each list is what defaultButton counts in, so reordering one changes which
    // button Enter presses. A value outside the enum gets a lone OK.
    static QList<QPair<QMessageBox::StandardButton, int>> buttonsOf(MsgButtons set)
    {
        switch (set) {
        case MsgButtons::OK: return {{QMessageBox::Ok, AnswerOK}};
        case MsgButtons::OKCancel: return {{QMessageBox::Ok, AnswerOK}, {QMessageBox::Cancel, AnswerCancel}};
        case MsgButtons::AbortRetryIgnore:
            return {{QMessageBox::Abort, AnswerAbort}, {QMessageBox::Retry, AnswerRetry}, {QMessageBox::Ignore, AnswerIgnore}};
        case MsgButtons::YesNoCancel:
            return {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}, {QMessageBox::Cancel, AnswerCancel}};
        case MsgButtons::YesNo: return {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}};
        case MsgButtons::RetryCancel: return {{QMessageBox::Retry, AnswerRetry}, {QMessageBox::Cancel, AnswerCancel}};
        case MsgButtons::YesYesToAllNo:
            return {{QMessageBox::Yes, AnswerYes}, {QMessageBox::YesToAll, AnswerYesToAll}, {QMessageBox::No, AnswerNo}};
        }
        return {{QMessageBox::Ok, AnswerOK}};
    }
};

// Not owned: an installed service must outlive its use here or be uninstalled first.
IMessageService* g_installed = nullptr;

} // namespace

IMessageService& messages()
{
    static DialogMessageService real;
    return g_installed ? *g_installed : real;
}

void installMessageService(IMessageService* service)
{
    // Takes effect at the next messages() call; a reference obtained earlier still leads to the
    // previous service.
    g_installed = service;
}

} // namespace cw
