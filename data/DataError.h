#pragma once

#include <QString>

#include <stdexcept>

// The failure the data layer raises, in the shape the error box shows it: a number, the source
// that raised it and a description. Numbers follow the engine the callers were written against
// (3021 no current record, 3022 duplicate key, 3031 wrong password, 3265 no such field, ...),
// so a caller that tests a number keeps working.

namespace cw {

struct DataError : std::runtime_error {
    DataError(int number, const QString& description, const QString& source = QStringLiteral("Cartwise data"))
        : std::runtime_error(description.toStdString()), number(number), source(source), description(description) {}
    int number;
    QString source;
    QString description;
};

namespace dataerr {
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int NotValidPassword = 3031;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int ReadOnly = 3027;
inline constexpr int SyntaxError = 3075;
inline constexpr int NoSuchTable = 3078;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int RecordDeleted = 3167;
inline constexpr int AlreadyExists = 3010;
inline constexpr int InvalidOperation = 3219;
inline constexpr int NotSupported = 3251;
inline constexpr int ItemNotFound = 3265;
inline constexpr int NoIndex = 3015;
inline constexpr int RequiredNull = 3314;
inline constexpr int ObjectClosed = 3420;
inline constexpr int ConversionError = 3421;
inline constexpr int DatabaseLocked = 3260;
inline constexpr int Engine = 3146;   // any other engine failure
inline constexpr int InjectedFailure = 3999;
} // namespace dataerr

} // namespace cw
