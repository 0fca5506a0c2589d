#include "platform/Printing.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFormat>
#include <QWidget>


namespace cw {
namespace {

IPrinting* g_installed = nullptr;

bool defaultPrinterSetUp()
{
    return !QPrinterInfo::defaultPrinterName().isEmpty();
}

// A PDF file in the user's documents, named after the job: where a job goes on a computer with no
// printer, unless the person picks another in the print dialog.
void aimAtPdfFile(QPrinter& printer, const QString& jobName)
{
    QString name = jobName.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    if (name.isEmpty())
        name = QStringLiteral("Cartwise");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A desktop without a documents folder has none to write in: the dialog would refuse its
    // own proposal as not writable.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

// The printer a job that asks no dialog goes to: the default printer, or, with none set up, the
// one the person chooses in the print dialog, which offers printing to a PDF file. Null when
// the dialog was cancelled.
std::unique_ptr<QPrinter> jobPrinter(const QString& jobName)
{
    if (defaultPrinterSetUp()) {
        auto printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer->setDocName(jobName);
        return printer;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    aimAtPdfFile(*printer, jobName);
    QPrintDialog dialog(printer.get());
    dialog.setWindowTitle(QStringLiteral("Print %1").arg(jobName));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

class RealPrinting final : public IPrinting {
public:
    // A computer without a printer still prints, to a PDF file chosen in the print dialog.
    bool printerInstalled() const override { return true; }

    bool printImage(const QImage& image, const QString& jobName) override
    {
        if (image.isNull())
            return false;
        const std::unique_ptr<QPrinter> chosen = jobPrinter(jobName);
        if (!chosen)
            return false;
        QPrinter& printer = *chosen;
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        const QRect page = painter.viewport();
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), image);
        return printed(painter.end(), printer);
    }

    bool printTable(const PrintedTable& table, const QString& jobName) override
    {
        const std::unique_ptr<QPrinter> printer = jobPrinter(jobName);
        if (!printer)
            return false;
        const int pages = PaintTable(*printer, table, jobName);
        return printed(pages > 0 && printer->printerState() != QPrinter::Error, *printer);
    }

    bool printText(const QString& text, const QString& jobName) override
    {
        const std::unique_ptr<QPrinter> printer = jobPrinter(jobName);
        if (!printer)
            return false;
        QTextDocument document;
        document.setPlainText(text);
        document.print(printer.get());
        return printed(printer->printerState() != QPrinter::Error, *printer);
    }

    bool printDialog(DialogRequest& request) override
    {
        auto printer = defaultPrinterSetUp() ? std::make_shared<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)
                                             : std::make_shared<QPrinter>(QPrinter::HighResolution);
        if (!defaultPrinterSetUp())
            aimAtPdfFile(*printer, request.title);
        QPrintDialog dialog(printer.get());
        dialog.setWindowTitle(request.title);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, request.selectionOnly);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        // A user who selected part of the text most likely wants that part printed.
        if (request.selectionOnly)
            printer->setPrintRange(QPrinter::Selection);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        request.selectionOnly = printer->printRange() == QPrinter::Selection;
        request.copies = qMax(1, printer->copyCount());
        request.printerName = printer->printerName();
        request.outputFile = printer->outputFileName();
        request.printer = printer;
        return true;
    }

    bool printDocument(const QTextDocument& document, const QString& jobName, const DialogRequest& chosen) override
    {
        std::shared_ptr<QPrinter> printer = chosen.printer;
        if (!printer) {
            const QPrinterInfo info = chosen.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                                   : QPrinterInfo::printerInfo(chosen.printerName);
            if (info.isNull() && chosen.outputFile.isEmpty())
                return false;
            printer = std::make_shared<QPrinter>(info, QPrinter::HighResolution);
            if (!chosen.outputFile.isEmpty())
                printer->setOutputFileName(chosen.outputFile);
        }
        printer->setDocName(jobName);
        // The document holds only the selection when that was chosen.
        printer->setPrintRange(QPrinter::AllPages);
        const int copies = qMax(1, chosen.copies);
        if (printer->outputFormat() == QPrinter::NativeFormat) {
            // A printer makes the copies itself.
            printer->setCopyCount(copies);
            document.print(printer.get());
        } else {
            // A file makes none: it holds each copy from a page of its own.
            printer->setCopyCount(1);
            std::unique_ptr<QTextDocument> all(document.clone());
            QTextCursor end(all.get());
            end.movePosition(QTextCursor::End);
            const QTextDocumentFragment whole(&document);
            QTextBlockFormat newPage;
            newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            for (int copy = 1; copy < copies; ++copy) {
                end.insertBlock(newPage);
                end.insertFragment(whole);
            }
            all->print(printer.get());
        }
        return printed(printer->printerState() != QPrinter::Error, *printer);
    }

    Place lastPlace() const override { return m_lastPlace; }

private:
    bool printed(bool ok, const QPrinter& printer)
    {
        if (ok)
            m_lastPlace = {.file = printer.outputFileName(), .printer = printer.outputFileName().isEmpty() ? printer.printerName() : QString()};
        return ok;
    }

    Place m_lastPlace;
};

} // namespace

IPrinting& printing()
{
    static RealPrinting real;
    return g_installed ? *g_installed : real;
}

void installPrinting(IPrinting* service)
{
    g_installed = service;
}

QString PrintedNote()
{
    const IPrinting::Place place = printing().lastPlace();
    if (!place.file.isEmpty())
        return QStringLiteral("Printed to %1.").arg(QDir::toNativeSeparators(place.file));
    if (!place.printer.isEmpty())
        return QStringLiteral("Printed on %1.").arg(place.printer);
    return QString();
}

bool PrintWidget(QWidget* widget)
{
    if (!widget)
        return false;
    return printing().printImage(widget->grab().toImage(), widget->windowTitle());
}

bool PrintTextBox(const QTextEdit* box, const QString& dialogTitle, const QString& jobName)
{
    if (!box)
        return false;
    IPrinting::DialogRequest request;
    request.title = dialogTitle;
    const QTextCursor selection = box->textCursor();
    request.selectionOnly = selection.hasSelection();
    if (!printing().printDialog(request))
        return false;
    QTextDocument part;
    if (request.selectionOnly)
        QTextCursor(&part).insertFragment(selection.selection());
    const QTextDocument& document = request.selectionOnly ? part : *box->document();
    return printing().printDocument(document, jobName, request);
}

} // namespace cw
