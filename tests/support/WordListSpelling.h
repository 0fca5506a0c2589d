#pragma once

#include "platform/Spelling.h"

#include <QHash>
#include <QSet>

namespace cw::test {

// A spelling engine for tests: the words it knows, and for some unknown words their
// suggestions. `loads` false makes it fail as a missing dictionary does. Installed for its
// lifetime.
class WordListSpelling final : public ISpelling {
public:
    explicit WordListSpelling(QSet<QString> known, QHash<QString, QStringList> suggested = {}, bool loads = true)
        : m_known(std::move(known)), m_suggested(std::move(suggested)), m_loads(loads), m_previous(&spelling())
    {
        installSpelling(this);
    }
    ~WordListSpelling() override { installSpelling(m_previous); }
    WordListSpelling(const WordListSpelling&) = delete;
    WordListSpelling& operator=(const WordListSpelling&) = delete;

    bool load(QString* error) override
    {
        if (!m_loads && error)
            *error = QStringLiteral("No dictionary");
        return m_loads;
    }
    bool isMisspelled(const QString& word) override
    {
        m_asked << word;
        return !m_known.contains(word);
    }
    QStringList suggestions(const QString& word) override { return m_suggested.value(word); }
    // Every word asked, in order.
    const QStringList& asked() const { return m_asked; }

private:
    QSet<QString> m_known;
    QHash<QString, QStringList> m_suggested;
    bool m_loads;
    QStringList m_asked;
    ISpelling* m_previous;
};

} // namespace cw::test
