#include "platform/Printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

namespace cw {
namespace {

IPrinting* g_installed = nullptr;

class RealPrinting final : public IPrinting {
public:
    bool printerInstalled() const override { return !QPrinterInfo::defaultPrinterName().isEmpty(); }

    bool printImage(const QImage& image, const QString& jobName) override
    {
        if (image.isNull() || !printerInstalled())
            return false;
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setDocName(jobName);
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        const QRect page = painter.viewport();
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), image);
        return painter.end();
    }

    bool printText(const QString& text, const QString& jobName) override
    {
        if (!printerInstalled())
            return false;
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setDocName(jobName);
        QTextDocument document;
        document.setPlainText(text);
        document.print(&printer);
        return printer.printerState() != QPrinter::Error;
    }

    bool printDialog(DialogRequest& request) override
    {
        if (!printerInstalled())
            return false;
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(request.title);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, request.selectionOnly);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        request.copies = qMax(1, printer.copyCount());
        return true;
    }

    bool printDocument(const QTextDocument& document, const QString& jobName) override
    {
        if (!printerInstalled())
            return false;
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setDocName(jobName);
        document.print(&printer);
        return printer.printerState() != QPrinter::Error;
    }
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
    for (int copy = 0; copy < request.copies; ++copy)
        if (!printing().printDocument(document, jobName))
            return false;
    return true;
}

} // namespace cw
