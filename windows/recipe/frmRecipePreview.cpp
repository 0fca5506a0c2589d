#include "windows/recipe/frmRecipe.h"
#include "windows/recipe/frmRecipeParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibSettings.h"
#include "lib/mduDesktop.h"
#include "lib/mduFiles.h"
#include "lib/mduRtf.h"
#include "lib/TextFileIo.h"
#include "platform/Media.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/recipe/clsRecipe.h"
#include "tables/recipe/mduRecipePreview.h"
#include "tables/recipe/mduRecipeProduct.h"
#include "tables/recipe/mduRecipeWeb.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/mduRecipeLayout.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

using namespace recipeparts;

// --- Preview -----------------------------------------------------------------------------------

void frmRecipe::ComposePrintPreview()
{
    if (!HasName())
        return;
    const QString templ = mduRecipe::RecipeTemplateFile(gRecipeBookFolder, gDocFolder);
    QStringList lines;
    if (templ.isEmpty() || !textio::ReadLines(templ, lines)) {
        // No template: no old recipe is left on the tab, and the user learns what is missing.
        m_rtbPrintPreview->clear();
        mduLib::ShowStatusMessage(QStringLiteral("The print template recipe.rtf is in neither %1 nor %2.")
                                      .arg(QDir::toNativeSeparators(gRecipeBookFolder), QDir::toNativeSeparators(gDocFolder)));
        return;
    }
    const mduRecipe::RecipeTexts recipe{cboName()->currentText(), m_rtbDescription->toPlainText(),
                                        m_rtbIngredient->toPlainText(), m_rtbInstruction->toPlainText()};
    m_rtbPrintPreview->setTextRTF(mduRecipe::ComposeRecipeRtf(lines.join(QStringLiteral("\r\n")), recipe));
}

void frmRecipe::RefreshItemTab()
{
    if (!IsWebAddress())
        ComposePrintPreview();
}

bool frmRecipe::IsWebAddress() const
{
    return mduLib::LooksLikeWebAddress(cboName()->currentText());
}

void frmRecipe::ShowWebPage()
{
    if (!IsWebAddress()) {
        m_browser->hide();
        m_rtbPrintPreview->show();
        return;
    }
    m_rtbPrintPreview->hide();
    m_browser->show();
    m_browser->Navigate(mduRecipe::AddHttpPrefix(cboName()->currentText()));
    sstDetails()->setCurrentIndex(4);
    UpdateButtonsForName();
}

void frmRecipe::RefreshCurrentTab()
{
    frmRecordFrame::RefreshCurrentTab();
    const int tab = sstDetails()->currentIndex();
    if (tab == 0 || tab == 1)
        ExtractFromBrowser();
    // On the preview of a shown recipe, Refresh prints it.
    cmdRefresh()->setText(tab == 4 && HasName() ? kPrintCaption : QStringLiteral("&Refresh"));
    UpdateButtonsForName();
}

void frmRecipe::UpdateButtonsForName()
{
    // The preview of a shown recipe is printed by Refresh, which the name's buttons otherwise
    // leave disabled.
    if (cmdRefresh()->text() == kPrintCaption)
        cmdRefresh()->setEnabled(HasName());
    // A recipe's web page on the preview tab: New and Delete move back and forward through the
    // pages it led to.
    if (sstDetails()->currentIndex() == 4 && IsWebAddress()) {
        cmdNew()->setText(kBackCaption);
        cmdDelete()->setText(kForwardCaption);
        cmdDelete()->setEnabled(true);
        return;
    }
    if (cmdNew()->text() == kBackCaption)
        cmdNew()->setText(mduConstant::CaptionNew());
    if (cmdDelete()->text() == kForwardCaption) {
        cmdDelete()->setText(mduConstant::CaptionDelete());
        cmdDelete()->setEnabled(HasName());
    }
    if (NameTooLong()) {
        cmdSave()->setEnabled(false);
        cmdDelete()->setEnabled(false);
    }
}

void frmRecipe::RefreshButtonClick()
{
    if (cmdRefresh()->text() == kPrintCaption)
        FormPrint();
    else
        frmRecordFrame::RefreshButtonClick();
}

void frmRecipe::ExtractFromBrowser()
{
    // By now the name box holds the page's domain; a page that has not come yet gives nothing.
    if (!IsWebAddress() || !m_browser->HasDocument())
        return;
    QString mapping = m_browser->Domain();
    ExtractRecipe(m_browser->InnerText(), mapping);
}

void frmRecipe::ExtractRecipe(const QString& sDoc, QString& sMappingFile)
{
    sMappingFile = mduRecipe::WebMappingFile(gIniFolder, sMappingFile);
    SettingsArray records;
    if (QFileInfo::exists(sMappingFile))
        mduLib::LoadPropertyFile(sMappingFile, records);
    m_rtbDescription->clear();
    const mduRecipe::WebRecipe recipe = mduRecipe::ExtractRecipe(sDoc, records);
    if (recipe.name)
        cboName()->setText(*recipe.name);
    m_rtbDescription->setPlainText(recipe.description);
    if (recipe.ingredients)
        m_rtbIngredient->setPlainText(*recipe.ingredients);
    if (recipe.instructions)
        m_rtbInstruction->setPlainText(*recipe.instructions);
}

void frmRecipe::FormPrint()
{
    if (!HasName() || !printing().printerInstalled())
        return;
    if (IsWebAddress()) {
        if (m_browser->HasDocument())
            PrintTextBox(m_browser, kPrintDialogTitle, windowTitle());
        return;
    }
    // Showing the preview composes it; shown already, it prints as it stands, the user's
    // selection and edits included. The template's formatting prints with it.
    if (sstDetails()->currentIndex() != 4) {
        sstDetails()->setCurrentIndex(4);
        ComposePrintPreview();
    }
    PrintTextBox(m_rtbPrintPreview, kPrintDialogTitle, windowTitle());
}

namespace {

// The mail attachment lives in a folder of this run only: another user's or run's file is
// never sent, and nothing is left in the household's folders.
QString sessionMailFolder()
{
    static QTemporaryDir folder;
    return folder.isValid() ? folder.path() + u'/' : QString();
}

bool writePlainText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

bool frmRecipe::SaveRecipeText()
{
    // The recipe's name is proposed when it can name a file of the book's folder.
    const QString name = cboName()->currentText().trimmed();
    const QString proposed = gRecipeBookFolder + (mduRecipe::IsPlainFileName(name) ? name + QStringLiteral(".txt") : QString());
    return !mduLib::SaveTextToChosenFile(QStringLiteral("Save Recipe"), proposed, m_rtbPrintPreview->toPlainText(),
                                         QStringLiteral("The recipe"))
                .isEmpty();
}

void frmRecipe::MailRecipe()
{
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmail", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Recipe: ") + cboName()->currentText()),
                                  Q_ARG(QString, m_rtbPrintPreview->toPlainText()));
}

void frmRecipe::MailRecipeFile()
{
    const QString folder = sessionMailFolder();
    const QString file = folder + QStringLiteral("recipe.txt");
    if (folder.isEmpty() || !writePlainText(file, m_rtbPrintPreview->toPlainText()))
        return;
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmailWithFile", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Recipe: ") + cboName()->currentText()), Q_ARG(QString, file));
}

void frmRecipe::PlayRecipeVideo()
{
    if (!m_mpInstruction || !gRecipeDatabase)
        return;
    // Only the source is set: the video plays when the user starts it.
    const QString folder = QFileInfo(gRecipeDatabase->DatabaseLongName()).absolutePath();
    const QString file = mduRecipe::RecipeVideoFile(folder, cboName()->currentText());
    if (m_mpInstruction->fileName() != file && !m_mpInstruction->open(file))
        m_mpInstruction->close();
}

} // namespace cw
