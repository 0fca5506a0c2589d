#pragma once

#include <QByteArray>

namespace cw::test {

// Bytes no text file or database holds, the same for the same seed on every run: the stand-in
// for a junk file a person picked by mistake.
inline QByteArray RandomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return bytes;
}

} // namespace cw::test
