#pragma once

// A household's files are its owner's alone. Every file and folder this process makes from now
// on is made readable and writable by the owner only, whichever code makes it (the database
// engine, a settings file, a copy): one process-wide setting rather than a mode at each of the
// many places that make files, which a new one would forget.

namespace cw {

void MakeNewFilesOwnerOnly();

} // namespace cw
