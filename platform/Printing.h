#pragma once

#include <QImage>
#include <QString>

class QTextDocument;
class QTextEdit;
class QWidget;

// What the program asks of the printer: is there one, and print a picture (a window's image,
// a chart) or a plain text. The real service prints on the system's default printer without a
// dialog; the test double writes each job as a PDF file.

namespace cw {

class IPrinting {
public:
    virtual ~IPrinting() = default;
    // True when a default printer is set up.
    virtual bool printerInstalled() const = 0;
    // One page: the image scaled to fit the page, its proportions kept. False when nothing printed.
    virtual bool printImage(const QImage& image, const QString& jobName) = 0;
    // The text in the default font, as many pages as it needs. False when nothing printed.
    virtual bool printText(const QString& text, const QString& jobName) = 0;
    // The print dialog of a list printed from a window: false when the user cancels it; the
    // copies the user asks for come back in `copies`.
    struct DialogRequest {
        QString title;
        bool selectionOnly = false;
        int copies = 1;
    };
    virtual bool printDialog(DialogRequest& request) = 0;
    // A formatted document (a rich text box's content), as many pages as it needs.
    virtual bool printDocument(const QTextDocument& document, const QString& jobName) = 0;
};

// The printing service installed for the whole program; the real one unless a test installed its own.
IPrinting& printing();
// Takes no ownership; pass nullptr to go back to the real service.
void installPrinting(IPrinting* service);

// The widget's image on one page; the job is named after its window title.
bool PrintWidget(QWidget* widget);

// A rich text box printed with its formatting after the print dialog titled `dialogTitle`: the
// dialog proposes the box's selection when it has one (else the whole text prints), and the
// document prints once per copy asked for. False when the dialog was cancelled or a copy failed.
bool PrintTextBox(const QTextEdit* box, const QString& dialogTitle, const QString& jobName);

} // namespace cw
