/*
 * A modal dialog that asks for a new recipe book's name and description and hands the name back to
 * its caller. The constructor builds the controls and fills the description from a template,
 * remembering its text as the prompt. The import button runs confirm(), which checks the name,
 * stores the description as an RTF file and only then lets the dialog close as accepted. The
 * dialog makes no book itself: the caller gets a name, or an empty string after a cancel.
 */
#include "windows/recipe/frmNewRecipe.h"

#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "lib/mduFiles.h"
#include "lib/mduFormWidgets.h"
#include "platform/MessageService.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduPopup.h"
#include "shell/mduRecipeBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

namespace cw {
namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

void refuse(const QString& text)
{
    MessageBox box;
    box.title = QStringLiteral("Add New Recipe");
    box.text = text;
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
}

} // namespace

frmNewRecipe::frmNewRecipe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewRecipe"));
    setWindowTitle(QStringLiteral("Add New Recipe"));
    setModal(true);
    // The design's 6390 twips hold the title bar and borders (some 400 twips); Qt sizes the inside.
    setFixedSize(twipsToPixelsX(4800), twipsToPixelsY(6390 - 400));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // Visual Basic colours keep red in the lowest byte, so 0x00C0E0FF is red FF, green E0, blue
    // C0. The style sheet colour below is written the other way round, red first.
    palette.setColor(QPalette::Window, vbColorToQColor(0x00C0E0FF));
    setPalette(palette);

    auto* label = new QLabel(QStringLiteral("New Recipe Book"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(twipsToPixelsX(120), twipsToPixelsY(120));
    label->adjustSize();
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtRecipeBook"));
    m_name->setGeometry(twipsRect(120, 480, 4455, 285));
    m_name->setStyleSheet(QStringLiteral("background: #C0FFC0;"));
    m_desc = new ctlRichText(this);
    m_desc->setObjectName(QStringLiteral("rtbDesc"));
    m_desc->setGeometry(twipsRect(120, 840, 4455, 4455));
    auto* ok = new QPushButton(QStringLiteral("&Import Recipes"), this);
    ok->setObjectName(QStringLiteral("cmdOpen"));
    ok->setGeometry(twipsRect(2040, 5400, 1455, 375));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(twipsRect(3720, 5400, 855, 375));
    // A refused name or a failed save leaves the dialog open, so the user can correct the entry
    // and press again.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_desc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_desc, &QWidget::customContextMenuRequested, this, [this] {
        m_desc->setFocus();
        if (MainWindowApi* main = mainWindow())
            main->ShowPopupMenu(mduFormLib::TextEditMenuItems(), m_desc->objectName());
    });

    // A missing template starts the description empty. The template is a prompt, not a
    // description: it stands selected, so the first key typed replaces it, and a book whose
    // description was left as the prompt gets an empty one rather than the prompt's words.
    const QString templ = mduLib::FindFileIgnoringCase(gDocFolder, QStringLiteral("DishloreNew.rtf"));
    QFile file(templ);
    if (!templ.isEmpty() && file.open(QIODevice::ReadOnly)) {
        m_desc->setTextRTF(QString::fromUtf8(file.readAll()));
        // Read back from the control, not from the file, because confirm() compares plain text
        // with plain text and the file holds RTF codes.
        m_prompt = m_desc->toPlainText().trimmed();
        m_desc->selectAll();
    }
}

QString frmNewRecipe::Folioseed(QWidget* parent)
{
    frmNewRecipe dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.result() : QString();
}

// The popup menu was opened under the description box's object name, and a choice made for another
// control is ignored here.
void frmNewRecipe::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy == m_desc->objectName())
        mduFormLib::DoTextEditMenuItem(Index, m_desc);
}

// Nothing is written until the name has passed both checks, and m_result is set only once the file
// is stored.
bool frmNewRecipe::confirm()
{
    const QString name = m_name->text().trimmed();
    if (const QString problem = mduCartwise::RecipeBookNameProblem(name); !problem.isEmpty()) {
        refuse(problem);
        return false;
    }
    // An empty folder setting is skipped, since QDir would take it for the current directory. A
    // plain file of that name counts as taken just as a folder does.
    for (const QString& base : {gRecipesFolder, gRecipePackageFolder}) {
        if (!base.isEmpty() && QFileInfo::exists(QDir(base).filePath(name))) {
            refuse(QStringLiteral("A recipe book named \"%1\" exists already. Choose another name.").arg(name));
            return false;
        }
    }
    // Without a template the prompt is empty and nothing is cleared. After a failed save the box
    // stays cleared, so the next press stores an empty description too.
    const bool leftAsPrompt = !m_prompt.isEmpty() && m_desc->toPlainText().trimmed() == m_prompt;
    if (leftAsPrompt)
        m_desc->clear();
    // The folder and name are joined as they stand, so gDocFolder has to end in a separator.
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no half-written
    // description.
    QSaveFile file(gDocFolder + name + QStringLiteral(".rtf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(m_desc->TextRTF().toUtf8()) < 0 || !file.commit()) {
        refuse(QStringLiteral("The description could not be saved in %1.").arg(gDocFolder));
        return false;
    }
    m_result = name;
    return true;
}

} // namespace cw
