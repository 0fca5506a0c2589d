#pragma once

#include "shell/mduCartwise.h"

#include <memory>

namespace cw {

class frmMain;

// The program's start, in order: folders, the automatic-start days, the databases (made when
// missing), the System record, the update scripts, the version gate, the other databases and
// their links, the defaults and the vocabulary, the year-end offer, then the main window.
struct StartResult {
    enum class Outcome { Run, Quit, Failed };
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<frmMain> window;
    QStringList created;   // database files made by this start
};

StartResult StartCartwise(const mduCartwise::StartOptions& options);
// The open household files brought up to this program's version by the update scripts; false
// (with the reason in `error`) when one could not be.
bool UpdateHouseholdFiles(QString* error);
// Closes the databases and clears the globals (the program's end, and between tests).
void ShutdownCartwise();

} // namespace cw
