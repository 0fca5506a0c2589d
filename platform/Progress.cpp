#include "platform/Progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace cw {
namespace {

// Work shorter than this shows no dialog at all: a flash of a box is worse than none.
constexpr int kShowAfterMs = 400;
// The windows are repainted (and Cancel looked at) at most this often: pumping events on every
// one of thousands of steps would cost more than the steps.
constexpr int kPumpEveryMs = 40;

// A dialog that offers no Cancel cannot be dismissed by Escape or the title bar either: the work
// behind it goes on, and a vanished box would only hide that.
class ProgressDialog final : public QProgressDialog {
public:
    ProgressDialog(const ProgressRequest& request, QWidget* parent)
        : QProgressDialog(request.label, QStringLiteral("Cancel"), 0, qMax(0, request.total), parent),
          m_cancellable(request.cancellable)
    {
        setObjectName(QStringLiteral("dlgProgress"));
        setWindowTitle(request.title);
        // Application-wide: while the work runs, no window may start another change under it.
        setWindowModality(Qt::ApplicationModal);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(kShowAfterMs);
        if (!m_cancellable)
            setCancelButton(nullptr);
        setMinimumWidth(360);
    }

    void reject() override
    {
        if (m_cancellable)
            cancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_cancellable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_cancellable;
};

class DialogTask final : public IProgressTask {
public:
    explicit DialogTask(const ProgressRequest& request)
        : m_dialog(new ProgressDialog(request, QApplication::activeWindow())), m_total(qMax(0, request.total)),
          m_cancellable(request.cancellable)
    {
        m_started.start();
        m_pumped.start();
    }
    ~DialogTask() override { delete m_dialog.data(); }

    bool step(int done) override
    {
        if (m_cancelled)
            return false;
        if (!m_dialog)
            return true;
        if (m_pumped.elapsed() < kPumpEveryMs && done < m_total)
            return true;
        m_pumped.restart();
        if (m_total > 0)
            m_dialog->setValue(qBound(0, done, m_total));
        if (!m_dialog->isVisible() && m_started.elapsed() >= kShowAfterMs)
            m_dialog->show();
        // Until the modal dialog is up, a click would reach the windows in the middle of the work.
        QCoreApplication::processEvents(m_dialog->isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        m_cancelled = m_cancellable && m_dialog && m_dialog->wasCanceled();
        return !m_cancelled;
    }

    void setLabel(const QString& label) override
    {
        if (m_dialog)
            m_dialog->setLabelText(label);
    }

private:
    QPointer<ProgressDialog> m_dialog;
    int m_total;
    bool m_cancellable;
    bool m_cancelled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_pumped;
};

class DialogProgressService final : public IProgressService {
public:
    std::unique_ptr<IProgressTask> start(const ProgressRequest& request) override
    {
        return std::make_unique<DialogTask>(request);
    }
};

IProgressService* g_installed = nullptr;

} // namespace

IProgressService& progress()
{
    static DialogProgressService real;
    return g_installed ? *g_installed : real;
}

void installProgressService(IProgressService* service)
{
    g_installed = service;
}

} // namespace cw
