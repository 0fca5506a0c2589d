/*
 * Copies a file to a new place in two ways, a database through the engine and a plain file piece
 * by piece, both returning nothing on success and a DataError otherwise. Both set the copy to
 * owner read and write only.
 */
#include "data/HouseholdCopy.h"

#include "data/Engine.h"
#include "data/clsDatabase.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace cw::data {

std::optional<DataError> CopyDatabaseInto(const QString& from, const QString& to,
                                          const std::function<void(qint64, qint64)>& progressed)
{
    std::optional<DataError> refusal;
    try {
        engine::copyFile(from, to, progressed, &refusal);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return std::nullopt;
    } catch (const DataError& e) {
        // The refusal wins when copyFile filled one in; otherwise the exception's own text is
        // returned.
        return refusal ? *refusal : e;
    }
}

std::optional<DataError> CopyFileInto(const QString& from, const QString& to, const std::function<void(qint64)>& progressed)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return DataError(dataerr::FileNotFound,
                         QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
    QFile out(to);
    // The system's reason, read straight after the call that failed.
    const auto refused = [&](const QString& what) {
        // An errno of 0 means the failed call left no system reason, so EIO stands in.
        if (std::optional<DataError> refusal = engine::HouseholdRefusalOfFile(to, errno ? errno : EIO))
            return *refusal;
        return DataError(dataerr::Engine, QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(to), what));
    };
    // A call that succeeds need not reset errno, so an old value could pass for this failure's
    // reason.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return refused(out.errorString());
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    constexpr qint64 kPiece = 1024 * 1024;
    qint64 written = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kPiece);
        // A failed read also gives an empty piece, which must not pass for the end of the file.
        if (piece.isEmpty() && in.error() != QFileDevice::NoError)
            return DataError(dataerr::FileNotFound,
                             QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
        errno = 0;
        // A short write, as on a full disk, counts as a failure.
        if (out.write(piece) != piece.size())
            return refused(out.errorString());
        written += piece.size();
        if (progressed)
            progressed(written);
    }
    out.close();
    errno = 0;
    if (out.error() != QFileDevice::NoError || !clsDatabase::SyncToDisk(to))
        return refused(out.errorString());
    return std::nullopt;
}

} // namespace cw::data
