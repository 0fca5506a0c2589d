#pragma once

#include <QString>

// The two secrets of the program. The database password is a setting of the installation (the
// shipped Database.ini of the ini folder), passed to the database objects and nowhere else. The
// program password is the user's own; the System record keeps only its salted hash.

namespace mduControl {

// The password of every database file, read from <ini folder>/Database.ini ("Password=...").
QString DatabasePassword();

// A salted, slow hash that fits the System record's Password column (30 characters).
QString HashProgramPassword(const QString& password);
bool IsHashedPassword(const QString& stored);
// True when `typed` is the password that `stored` keeps, hashed or (from older files) in clear.
bool CheckProgramPassword(const QString& typed, const QString& stored);

} // namespace mduControl
