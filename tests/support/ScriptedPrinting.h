#pragma once

#include "platform/Printing.h"

#include <QFile>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace cw::test {

// A printer for tests: each job becomes <folder>/print-<n>.pdf (n from 1), so a test counts
// jobs and pages and looks at what would have been printed. Installed for its lifetime.
class ScriptedPrinting final : public IPrinting {
public:
    explicit ScriptedPrinting(QString folder, bool installed = true)
        : m_folder(std::move(folder)), m_installed(installed), m_previous(&printing())
    {
        installPrinting(this);
    }
    ~ScriptedPrinting() override { installPrinting(m_previous); }
    ScriptedPrinting(const ScriptedPrinting&) = delete;
    ScriptedPrinting& operator=(const ScriptedPrinting&) = delete;

    void setPrinterInstalled(bool installed) { m_installed = installed; }
    bool printerInstalled() const override { return m_installed; }

    bool printImage(const QImage& image, const QString& jobName) override
    {
        if (!m_installed || image.isNull())
            return false;
        QPdfWriter writer(nextFile(jobName));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        const QRect page = painter.viewport();
        painter.drawImage(QRect(page.topLeft(), image.size().scaled(page.size(), Qt::KeepAspectRatio)), image);
        m_lastPlace = {.file = m_files.back()};
        return painter.end();
    }

    bool printText(const QString& text, const QString& jobName) override
    {
        if (!m_installed)
            return false;
        m_texts << text;
        QPdfWriter writer(nextFile(jobName));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        document.setPlainText(text);
        document.print(&writer);
        m_lastPlace = {.file = m_files.back()};
        return true;
    }

    // A grid's job painted as the real service paints it, into this double's file.
    bool printTable(const PrintedTable& table, const QString& jobName) override
    {
        if (!m_installed)
            return false;
        m_tables << table;
        QPdfWriter writer(nextFile(jobName));
        writer.setPageSize(QPageSize(QPageSize::A4));
        if (PaintTable(writer, table, jobName) == 0)
            return false;
        m_lastPlace = {.file = m_files.back()};
        return true;
    }
    // The tables of the grid jobs, in order.
    const QList<PrintedTable>& tables() const { return m_tables; }

    // The print dialog answers with `copies`, or is cancelled with 0; the requests it saw.
    void setDialogCopies(int copies) { m_dialogCopies = copies; }
    // The printer the user picks in the dialog, and the file when printing to a file.
    void setDialogPrinter(const QString& printerName, const QString& outputFile = QString())
    {
        m_dialogPrinter = printerName;
        m_dialogFile = outputFile;
    }
    const QList<DialogRequest>& dialogs() const { return m_dialogs; }
    bool printDialog(DialogRequest& request) override
    {
        m_dialogs << request;
        if (!m_installed || m_dialogCopies <= 0)
            return false;
        request.copies = m_dialogCopies;
        request.printerName = m_dialogPrinter;
        request.outputFile = m_dialogFile;
        return true;
    }

    // One document and one PDF per copy; a document printed to a file is written there as well.
    bool printDocument(const QTextDocument& document, const QString& jobName, const DialogRequest& chosen) override
    {
        if (!m_installed)
            return false;
        for (int copy = 0; copy < qMax(1, chosen.copies); ++copy) {
            m_documents << document.toHtml();
            m_printers << (chosen.outputFile.isEmpty() ? chosen.printerName : chosen.outputFile);
            QPdfWriter writer(nextFile(jobName));
            writer.setPageSize(QPageSize(QPageSize::A4));
            document.print(&writer);
        }
        if (!chosen.outputFile.isEmpty()) {
            QPdfWriter writer(chosen.outputFile);
            writer.setPageSize(QPageSize(QPageSize::A4));
            document.print(&writer);
        }
        m_lastPlace = {.file = chosen.outputFile, .printer = chosen.outputFile.isEmpty() ? chosen.printerName : QString()};
        return true;
    }
    // Image and text jobs go into this double's files, documents where the dialog's answer says.
    Place lastPlace() const override { return m_lastPlace; }
    // Where each document copy went: the printer's name, or the file printed to.
    const QStringList& printedOn() const { return m_printers; }

    // The PDF files written, in order, and the job names given.
    const QStringList& files() const { return m_files; }
    const QStringList& jobs() const { return m_jobs; }
    // The texts of the text jobs, in order (a PDF keeps its words in no searchable form).
    const QStringList& texts() const { return m_texts; }
    // The documents of the document jobs as HTML, in order, so a test sees the formatting printed.
    const QStringList& documents() const { return m_documents; }

    // The text of a PDF file page by page, as pdftotext reads it (its pages end in a form feed);
    // empty when the file cannot be read.
    static QStringList pageTexts(const QString& pdfFile)
    {
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
        if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
            return {};
        QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // What of a grid does not read whole in a PDF file of its print: `rows` are the grid's texts,
    // row by row, a row's number first; in each row, the cells of `figures` (dates, amounts,
    // numbers) must stand on the line of the print that starts with the row's number (anywhere,
    // for a row without one), as the cell holds them, and each row's number must start a line;
    // a name must show at least its first word there. No text may end in "…". The texts are
    // compared with their spaces made plain, as pdftotext writes a no-break space. Empty when all
    // reads whole.
    static QStringList notWhole(const QString& pdfFile, const QList<QStringList>& rows, const std::function<bool(const QString&)>& figure)
    {
        QStringList faults;
        // A ligature the type set ("Oﬀ") reads as its letters.
        const QString text = pageTexts(pdfFile).join(QLatin1Char('\n')).normalized(QString::NormalizationForm_KC);
        if (text.isEmpty())
            return {QStringLiteral("%1 reads as no text").arg(pdfFile)};
        if (text.contains(QChar(0x2026)) || text.contains(QLatin1String("...")))
            faults << QStringLiteral("a text is cut to an ellipsis");
        // The lines by the text they start with; a header wrapped over lines can start one with a
        // number too.
        QMultiHash<QString, QString> linesOfNumber;
        for (const QString& raw : text.split(QLatin1Char('\n'))) {
            const QString line = raw.simplified();
            const QString first = line.section(QLatin1Char(' '), 0, 0);
            if (!first.isEmpty())
                linesOfNumber.insert(first, line);
        }
        const QString whole = text.simplified();
        for (const QStringList& row : rows) {
            const QString number = row.value(0).simplified();
            QStringList wanted;
            for (int c = 1; c < row.size(); ++c) {
                const QString cell = row[c].simplified();
                if (!cell.isEmpty())
                    wanted << (figure(cell) ? cell : cell.section(QLatin1Char(' '), 0, 0));
            }
            const QStringList candidates = number.isEmpty() ? QStringList{whole} : QStringList(linesOfNumber.values(number));
            if (candidates.isEmpty()) {
                faults << QStringLiteral("no line starts with the row number %1").arg(number);
                continue;
            }
            const auto holdsAll = [&](const QString& line) {
                for (const QString& w : std::as_const(wanted))
                    if (!line.contains(w))
                        return false;
                return true;
            };
            if (std::none_of(candidates.begin(), candidates.end(), holdsAll))
                faults << QStringLiteral("row %1: not every one of \"%2\" is whole on its line: %3")
                              .arg(number, wanted.join(QStringLiteral("\", \"")), candidates.front().left(200));
            if (faults.size() > 20)
                break;
        }
        return faults;
    }

    // Pages of a PDF file this double wrote (its page objects counted).
    static int pageCount(const QString& pdfFile)
    {
        QFile file(pdfFile);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray data = file.readAll();
        return int(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page ")
                   + data.count("/Type /Page/") + data.count("/Type /Page>"));
    }

private:
    QString nextFile(const QString& jobName)
    {
        m_jobs << jobName;
        m_files << m_folder + QStringLiteral("/print-%1.pdf").arg(m_files.size() + 1);
        return m_files.back();
    }

    QString m_folder;
    QStringList m_texts;
    QList<PrintedTable> m_tables;
    QStringList m_documents;
    QStringList m_printers;
    QString m_dialogPrinter = QStringLiteral("Default Printer");
    QString m_dialogFile;
    bool m_installed = true;
    IPrinting* m_previous = nullptr;
    QStringList m_files;
    QStringList m_jobs;
    QList<DialogRequest> m_dialogs;
    int m_dialogCopies = 1;
    Place m_lastPlace;
};

} // namespace cw::test
