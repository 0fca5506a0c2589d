#include "platform/Printing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace cw;

namespace {

// The home folder for one test: the PDF file a print without a printer proposes goes into its
// documents folder.
struct HomeScope {
    QTemporaryDir dir;
    QByteArray home = qgetenv("HOME");
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    HomeScope()
    {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toUtf8());
        QDir(dir.path()).mkpath(QStringLiteral("Documents"));
    }
    ~HomeScope()
    {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
    }
};

// Answers the print dialog once it shows: `answer` gets the dialog; what it saw comes back.
struct DialogAnswer {
    QString outputFile;
    bool shown = false;
    explicit DialogAnswer(std::function<void(QPrintDialog*)> answer)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            outputFile = dialog->printer()->outputFileName();
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        });
        timer->start(20);
    }
};

} // namespace

// On a computer with no printer, a print offers the print dialog, aimed at a PDF file named after
// the job, instead of printing nothing without a word; Cancel prints nothing.
TEST(Printing, WithoutAPrinterThePrintDialogOffersAPdfFile)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    HomeScope home;
    EXPECT_TRUE(printing().printerInstalled());
    const QString pdf = QDir(home.dir.path()).filePath(QStringLiteral("Documents/Weekly - Shopping List.pdf"));

    DialogAnswer cancel([](QPrintDialog* d) { d->reject(); });
    EXPECT_FALSE(printing().printText(QStringLiteral("Milk\nBread"), QStringLiteral("Weekly - Shopping List")));
    EXPECT_TRUE(cancel.shown);
    EXPECT_EQ(cancel.outputFile, pdf);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    DialogAnswer accept([](QPrintDialog* d) { d->accept(); });
    EXPECT_TRUE(printing().printImage(QImage(40, 30, QImage::Format_RGB32), QStringLiteral("Weekly - Shopping List")));
    EXPECT_TRUE(accept.shown);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}
