#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QTextDocument;
class QTextEdit;
class QWidget;

// What the program asks of the printer: can it print, and print a picture (a window's image,
// a chart) or a plain text, which go to the system's default printer without a dialog (with no
// printer set up, after the print dialog, which offers a PDF file); or a formatted document
// after the print dialog, which goes where the user chose there. The test
// double writes each job as a PDF file.

namespace cw {

// A grid as it prints: its header row and every row under it, not the rows in view, each cell as
// the grid shows its text. A column the grid hides is left out by the one who makes the table.
struct PrintedTable {
    struct Row {
        QStringList cells;
        // Per cell; a cell without one is aligned left.
        QList<Qt::Alignment> alignments;
        bool struck = false;
        bool bold = false;
    };
    QStringList header;
    // The columns' widths on the screen: a page with room to spare shares it out in their
    // proportion.
    QList<int> widths;
    // Per column: true where the column holds names, which may run over several lines when the
    // page has no room for them on one. A column of figures (dates, amounts, numbers) prints each
    // whole on one line. A column without an entry holds figures.
    QList<bool> wraps;
    QList<Row> rows;
};

// Paints `table` on the device's pages, as many as its rows need, with `title` and the header row
// on top of each page and the page's number at its foot. Every text prints whole: the columns are
// laid out for the page from what they hold, in smaller type or across a landscape page when they
// need it, names running over several lines only where even that has no room. The number of pages
// painted; 0 when the device could not be painted on.
int PaintTable(QPagedPaintDevice& device, const PrintedTable& table, const QString& title);

class IPrinting {
public:
    virtual ~IPrinting() = default;
    // True when the program can print. The real service always can: with no printer set up, a
    // job goes where the person chooses in the print dialog, which offers a PDF file. The test
    // double can be without.
    virtual bool printerInstalled() const = 0;
    // One page: the image scaled to fit the page, its proportions kept. False when nothing printed.
    virtual bool printImage(const QImage& image, const QString& jobName) = 0;
    // The text in the default font, as many pages as it needs. False when nothing printed.
    virtual bool printText(const QString& text, const QString& jobName) = 0;
    // A grid, every row of it, painted by PaintTable under the job's name. False when nothing
    // printed.
    virtual bool printTable(const PrintedTable& table, const QString& jobName) = 0;
    // The print dialog of a list printed from a window: false when the user cancels it. It opens
    // on the selection when `selectionOnly` is set; what the user chose comes back: the range,
    // the copies and where to print.
    struct DialogRequest {
        QString title;
        bool selectionOnly = false;
        int copies = 1;
        // The printer chosen, and the file when the user prints to a file.
        QString printerName;
        QString outputFile;
        // The dialog's own printer, with what else the user set there (paper, orientation);
        // only the real dialog gives one.
        std::shared_ptr<QPrinter> printer;
    };
    virtual bool printDialog(DialogRequest& request) = 0;
    // A formatted document (a rich text box's content), as many pages as it needs, in the
    // copies asked for, on the printer or into the file that the dialog's answer `chosen` names.
    virtual bool printDocument(const QTextDocument& document, const QString& jobName, const DialogRequest& chosen) = 0;
    // Where the last job that printed went: into a file, or on a printer; both empty before the
    // first. A person is told it, as a PDF file chosen in the print dialog is otherwise lost.
    struct Place {
        QString file;
        QString printer;
    };
    virtual Place lastPlace() const = 0;
};

// The printing service installed for the whole program; the real one unless a test installed its own.
IPrinting& printing();
// Takes no ownership; pass nullptr to go back to the real service.
void installPrinting(IPrinting* service);

// What a person is told after a job printed: "Printed to FILE." or "Printed on PRINTER."; empty
// when nothing printed yet.
QString PrintedNote();

// The widget's image on one page; the job is named after its window title.
bool PrintWidget(QWidget* widget);

// A rich text box printed with its formatting after the print dialog titled `dialogTitle`: the
// dialog proposes the box's selection when it has one (else the whole text prints), and the
// document prints where the user chose, in the copies asked for. False when the dialog was
// cancelled or the print failed.
bool PrintTextBox(const QTextEdit* box, const QString& dialogTitle, const QString& jobName);

} // namespace cw
