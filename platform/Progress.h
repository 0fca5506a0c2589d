#pragma once

#include <QString>

#include <memory>

// Long work (a backup set, a repair, an import, a generated list of thousands of lines) shows its
// progress through one service, so the user sees a count, the windows keep painting, and a test
// can stop the work at a chosen step without a real dialog.
//
// Use:
//     auto task = cw::progress().start({.title = "Backup", .label = "Copying the databases...",
//                                        .total = files.size(), .cancellable = true});
//     for (int i = 0; i < files.size(); ++i) {
//         if (!task->step(i))          // the user pressed Cancel: undo what was begun, then stop
//             return rollBack();
//         copy(files[i]);
//     }
//     task.reset();                    // or let it go out of scope: the dialog closes
//
// Offer Cancel only where stopping can leave nothing half done: the caller undoes what it began
// (a transaction rolled back, a partial folder removed) before it returns.

namespace cw {

struct ProgressRequest {
    QString title;   // the dialog's caption: "Backup"
    QString label;   // what is being done: "Copying the databases..."
    int total = 0;   // the number of steps; 0 when unknown (the bar then only shows that work goes on)
    bool cancellable = false;   // the dialog offers Cancel
};

// One run of long work; the dialog closes when the task is destroyed.
class IProgressTask {
public:
    virtual ~IProgressTask() = default;
    // `done` steps of the total are finished. Keeps the windows painting. Returns false once the
    // user asked to stop (never for a task that offers no Cancel); from then on it stays false.
    virtual bool step(int done) = 0;
    // A new label for the steps to come: "Compacting Bank.dat...".
    virtual void setLabel(const QString& label) = 0;
};

class IProgressService {
public:
    virtual ~IProgressService() = default;
    virtual std::unique_ptr<IProgressTask> start(const ProgressRequest& request) = 0;
};

// The service installed for the whole program; a modal progress dialog unless a test installed its own.
IProgressService& progress();
// Takes no ownership; pass nullptr to go back to the real service.
void installProgressService(IProgressService* service);

} // namespace cw
