/*
 * Checks words and suggests replacements with a Hunspell engine, behind a replaceable service.
 * load() has to succeed first: it picks a dictionary from disk, creates the engine and notes the
 * dictionary's encoding. Each word is then converted to that encoding for the engine, and
 * suggestions are converted back.
 */
#include "platform/Spelling.h"

#include <hunspell.hxx>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <memory>

namespace cw {
namespace {

ISpelling* g_installed = nullptr;

// The folders the distributions install hunspell dictionaries into.
const char* const kDictionaryFolders[] = {"/usr/share/hunspell/", "/usr/share/myspell/", "/usr/share/myspell/dicts/"};

class HunspellSpelling final : public ISpelling {
public:
    bool load(QString* error) override
    {
        // The first dictionary loaded stays: a later change of locale does not replace it.
        if (m_engine)
            return true;
        // The order is the preference. With de_DE as the default locale and en_US as the system's,
        // removing duplicates leaves de_DE, en_US.
        QStringList names{QLocale().name(), QLocale::system().name(), QStringLiteral("en_US")};
        names.removeDuplicates();
        for (const QString& name : names) {
            // All folders are tried for one name before the next name, so a locale's dictionary in
            // the last folder still wins over en_US in the first.
            for (const char* folder : kDictionaryFolders) {
                const QString base = QString::fromLatin1(folder) + name;
                // Hunspell needs both the affix rules and the word list, so a folder holding just
                // one of them is passed over.
                if (!QFileInfo::exists(base + QStringLiteral(".aff")) || !QFileInfo::exists(base + QStringLiteral(".dic")))
                    continue;
                m_engine = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                                      QFile::encodeName(base + QStringLiteral(".dic")).constData());
                m_encoding = QString::fromLatin1(m_engine->get_dict_encoding().c_str());
                return true;
            }
        }
        if (error)
            *error = QStringLiteral("No spelling dictionary is installed for %1 or en_US (the hunspell-en-us package "
                                    "provides one).")
                         .arg(QLocale().name());
        return false;
    }

    bool isMisspelled(const QString& word) override
    {
        if (!m_engine || word.trimmed().isEmpty())
            return false;
        return !m_engine->spell(encode(word));
    }

    QStringList suggestions(const QString& word) override
    {
        QStringList out;
        if (!m_engine)
            return out;
        for (const std::string& s : m_engine->suggest(encode(word)))
            out << decode(s);
        return out;
    }

private:
    bool utf8() const { return m_encoding.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0; }
    std::string encode(const QString& word) const
    {
        if (utf8())
            return word.toStdString();
        QStringEncoder encoder(m_encoding.toLatin1().constData());
        // When Qt has no converter for the dictionary's encoding, Latin-1 is used, and characters
        // outside it do not survive.
        const QByteArray bytes = encoder.isValid() ? QByteArray(encoder(word)) : word.toLatin1();
        return bytes.toStdString();
    }
    QString decode(const std::string& bytes) const
    {
        if (utf8())
            return QString::fromStdString(bytes);
        QStringDecoder decoder(m_encoding.toLatin1().constData());
        // Falls back the same way as encode(), so both directions use one encoding.
        return decoder.isValid() ? QString(decoder(QByteArray::fromStdString(bytes))) : QString::fromLatin1(bytes.c_str());
    }

    // Null until load() succeeds, which is how the other methods know that no dictionary is ready.
    std::unique_ptr<Hunspell> m_engine;
    QString m_encoding;
};

} // namespace

ISpelling& spelling()
{
    static HunspellSpelling real;
    return g_installed ? *g_installed : real;
}

void installSpelling(ISpelling* service)
{
    g_installed = service;
}

} // namespace cw
