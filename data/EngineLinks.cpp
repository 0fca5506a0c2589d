#include "data/Engine.h"
#include "data/EngineShared.h"

#include <QFileInfo>

#include <sqlite3.h>

// Linked tables: another file attached under an alias of its own, its password proven before a
// link is stored, the saved queries over links made again as temporary views whenever links are
// attached. A file nothing links to any more is detached, so it can be moved or replaced.

namespace cw::engine {

bool Connection::isLinked(const QString& name, Qt::CaseSensitivity cs)
{
    const QVariant l = scalar(QStringLiteral("SELECT name FROM %1 WHERE name = ?1 COLLATE NOCASE").arg(meta("cw_link")), {name});
    return l.isValid() && (cs == Qt::CaseInsensitive || l.toString() == name);
}

// True when `name` is linked under that very name to the file at `path` and the file is attached
// now: linking it again would change nothing. The start links the same tables on every run, and
// detaching, attaching and making every saved query over the links again after each of them
// took a third of the start. The password and the table are still proven, as a new link proves
// them.
bool Connection::isLinkedTo(const QString& name, const QString& path, const QString& canonical, const QString& password)
{
    const QString alias = m_linkSchema.value(name.toLower());
    if (alias.isEmpty() || m_parkedAliases.contains(alias) || m_schemaPath.value(alias) != canonical) return false;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, path FROM cw_link WHERE name = ?1 COLLATE NOCASE"));
        s.bind({name});
        if (!s.step() || s.value(0, 10).toString() != name || s.value(1, 10).toString() != QFileInfo(path).absoluteFilePath())
            return false;
    }
    if (!checkVerifier(alias, password)) throw DataError(dataerr::NotValidPassword, QStringLiteral("Not a valid password."), kSource);
    return catalogueType(*this, alias, name).isValid();
}

void Connection::link(const QString& path, const QString& name, const QString& password)
{
    if (transactionLevel() > 0 || m_carrier)
        throw DataError(dataerr::InvalidOperation, QStringLiteral("Cannot link a table inside a transaction."), kSource);
    const QString canonical = canonicalFile(path);
    if (!QFileInfo::exists(path)) throw DataError(dataerr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path), kSource);
    if (isLinkedTo(name, path, canonical, password)) return;
    // An older definition of exactly this name goes, whatever it is; one differing only in case
    // is not found and makes the new one collide.
    if (isLinked(name, Qt::CaseSensitive)) {
        unlink(name);
    } else {
        const QVariant local = scalar(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE"), {name});
        if (local.isValid() && local.toString() == name) {
            const QVariant type = scalar(QStringLiteral("SELECT type FROM main.sqlite_master WHERE name = ?1"), {name});
            exec(QStringLiteral("DROP %1 main.%2").arg(type.toString() == u"view" ? QStringLiteral("VIEW") : QStringLiteral("TABLE"),
                                                      jet::quoteIdent(name)));
            dropTableMeta(name);
            invalidateSchema();
        } else if (local.isValid() || isLinked(name, Qt::CaseInsensitive)) {
            throw DataError(dataerr::AlreadyExists, QStringLiteral("Table '%1' already exists.").arg(name), kSource);
        }
    }
    QString alias;
    for (auto it = m_schemaPath.constBegin(); it != m_schemaPath.constEnd(); ++it) {
        if (it.value() == canonical) alias = it.key();
    }
    // A file kept attached for transactions serves the link from now on.
    m_parkedAliases.remove(alias);
    bool attachedNow = false;
    if (alias.isEmpty()) {
        alias = QStringLiteral("cwlink%1").arg(++m_attachCounter);
        exec(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(jet::quoteIdent(alias)), {path});
        m_schemaPath.insert(alias, canonical);
        attachedNow = true;
    }
    auto detachNow = [&]() {
        if (!attachedNow) return;
        sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(jet::quoteIdent(alias)).toUtf8().constData(), nullptr, nullptr, nullptr);
        m_schemaPath.remove(alias);
    };
    try {
        if (!checkVerifier(alias, password))
            throw DataError(dataerr::NotValidPassword, QStringLiteral("Not a valid password."), kSource);
        const QVariant found = scalar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE")
                                          .arg(jet::quoteIdent(alias)),
                                      {name});
        if (!found.isValid())
            throw DataError(3011, QStringLiteral("Could not find the object '%1' in '%2'.").arg(name, path), kSource);
    } catch (...) {
        detachNow();
        throw;
    }
    exec(QStringLiteral("INSERT OR REPLACE INTO cw_link (name, path) VALUES (?1, ?2)"), {name, QFileInfo(path).absoluteFilePath()});
    m_linkSchema.insert(name.toLower(), alias);
    invalidateSchema();
    refreshViews();
}

void Connection::unlink(const QString& name)
{
    exec(QStringLiteral("DELETE FROM cw_link WHERE name = ?1"), {name});
    const QString alias = m_linkSchema.take(name.toLower());
    invalidateSchema();
    if (alias.isEmpty() || m_linkSchema.values().contains(alias)) return;
    // Nothing links to the file any more: let it go, so it can be replaced or moved.
    for (sqlite3_stmt* s : std::as_const(m_stmts)) sqlite3_finalize(s);
    m_stmts.clear();
    m_writes.clear();
    m_fieldSets.clear();
    detachAlias(alias);
}

void Connection::reattachLinks(const QString& password)
{
    QList<QPair<QString, QString>> links;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, path FROM cw_link ORDER BY rowid"));
        while (s.step()) links.append({s.value(0, 10).toString(), s.value(1, 10).toString()});
    }
    for (const auto& l : links) {
        const QString canonical = canonicalFile(l.second);
        if (!QFileInfo::exists(l.second)) continue;  // the link stays; using it reports the missing file
        QString alias;
        for (auto it = m_schemaPath.constBegin(); it != m_schemaPath.constEnd(); ++it) {
            if (it.value() == canonical) alias = it.key();
        }
        m_parkedAliases.remove(alias);
        if (alias.isEmpty()) {
            alias = QStringLiteral("cwlink%1").arg(++m_attachCounter);
            try {
                exec(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(jet::quoteIdent(alias)), {l.second});
            } catch (const DataError&) {
                continue;
            }
            m_schemaPath.insert(alias, canonical);
        }
        m_linkSchema.insert(l.first.toLower(), alias);
    }
    Q_UNUSED(password);
    invalidateSchema();
    refreshViews();
}

void Connection::refreshViews()
{
    QList<QPair<QString, QString>> defs;
    {
        Stmt s = prepare(QStringLiteral("SELECT name, jet FROM cw_querydef"));
        while (s.step()) defs.append({s.value(0, 10).toString(), s.value(1, 10).toString()});
    }
    for (const auto& d : defs) {
        const QString& name = d.first;
        const QVariant inMain = scalar(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"), {name});
        if (inMain.isValid()) {
            sqlite3_stmt* s = nullptr;
            const QByteArray sql = QStringLiteral("SELECT * FROM main.%1").arg(jet::quoteIdent(name)).toUtf8();
            const int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr);
            sqlite3_finalize(s);
            if (rc == SQLITE_OK) continue;
            exec(QStringLiteral("DROP VIEW main.%1").arg(jet::quoteIdent(name)));
        }
        sqlite3_exec(m_db, QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(jet::quoteIdent(name)).toUtf8().constData(), nullptr, nullptr, nullptr);
        invalidateSchema();
        try {
            jet::Parameterized p = jet::parameterize(QStringLiteral("CREATE VIEW [%1] AS %2").arg(name, d.second));
            jet::Translation tr = jet::translate(p, *this, {});
            QString sql = tr.steps.value(0);
            sql.replace(0, int(qstrlen("CREATE VIEW")), QStringLiteral("CREATE TEMP VIEW"));
            exec(sql);
        } catch (const DataError&) {
            // Its tables are not linked yet; the next link makes it again.
        }
    }
    invalidateSchema();
}

} // namespace cw::engine
