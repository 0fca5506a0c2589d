#pragma once

#include <QString>
#include <QStringList>

// The spelling engine: is one word misspelled, and what might it be instead. The real one is a
// hunspell dictionary of the user's locale, else American English; tests install a word list.

namespace cw {

class ISpelling {
public:
    virtual ~ISpelling() = default;
    // Readies the engine; false with a description when no dictionary could be loaded.
    virtual bool load(QString* error) = 0;
    // False for a word the engine knows, or when it is not loaded.
    virtual bool isMisspelled(const QString& word) = 0;
    // The engine's suggestions in its own order (best first).
    virtual QStringList suggestions(const QString& word) = 0;
};

// The spelling service installed for the whole program; the real one unless a test installed its own.
ISpelling& spelling();
// Takes no ownership; pass nullptr to go back to the real service.
void installSpelling(ISpelling* service);

} // namespace cw
