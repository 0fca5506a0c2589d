#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// What the fuzz targets share: the input split into two files at its first NUL byte (a mapping
// file and the text it maps), a scratch folder for files that only a path reaches, and the abort
// that tells libFuzzer a promise was broken.

namespace cw::fuzz {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct TwoParts {
    QByteArray first;    // before the first NUL; the whole input when there is none
    QByteArray second;   // after it; empty when there is none
};

inline TwoParts SplitAtNul(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = bytes.indexOf('\0');
    if (nul < 0)
        return {bytes, QByteArray()};
    return {bytes.left(nul), bytes.mid(nul + 1)};
}

// A file of these bytes in one scratch folder of the process, overwritten call after call.
inline QString ScratchFile(const QString& name, const QByteArray& bytes)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace cw::fuzz

// The libFuzzer entry point of a target function, in the target's own fuzz program only
// (CW_FUZZ_ENTRY): the test programs link several targets and replay them by name.
#ifdef CW_FUZZ_ENTRY
#define CW_FUZZ_ENTRY_POINT(function)                                                                                \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return function(data, size); }
#else
#define CW_FUZZ_ENTRY_POINT(function)
#endif
