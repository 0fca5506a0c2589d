#pragma once

#include "data/Engine.h"

#include <QString>
#include <QVariant>

#include <atomic>

// What the engine's files share among themselves and show no caller: the file layer's
// installation, the lock waits the check beside the program gives way to, the hooks a connection
// installs on its handle, and the password check of a file read on its own.

namespace cw::engine {

extern const QString kSource;

// The file layer under every connection, with its test hooks; installed once, before the first open.
void installFileShim();

// How often a connection of this program found a file locked and waited: the check reading
// beside the program gives way when it changes (checkFileBeside).
extern std::atomic<unsigned> gLockWaits;

int busyWait(void* handle, int count);
int authorizer(void* ud, int action, const char* name, const char*, const char* dbName, const char*);

// The table the last statement prepared was refused for (the connection's error tells it).
QString& refusedTable();

bool verifierMatches(const QString& password, const QByteArray& salt, int iterations, const QByteArray& stored);

// "table" or "view" for `name` in the catalogue of one attached file; nothing when it holds neither.
QVariant catalogueType(Connection& c, const QString& schema, const QString& name);

} // namespace cw::engine
