#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

// The two 8-bit code pages the program reads: Windows-1252 (its own older files, RTF text,
// files written on Windows) and code page 437 (recipe files written by DOS programs). One
// table each, for every reader of the program.
//
// Both decoders keep every byte: the five bytes Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control character of the same number, as the system's
// converter makes them, and the bytes below 0x80 are ASCII in both, control characters
// included. Qt's ICU converters were measured for this (Qt 6.4 on Debian): their Windows-1252
// gives the same 256 characters, but their code page 437 swaps 0x1A (the DOS end-of-file byte),
// 0x1C and 0x7F around and reads 0xE6 as Greek mu instead of the micro sign, and a converter
// made per line costs about twenty times the table (20,000 lines of 60 bytes: 16 ms against
// 0.7 ms; one converter kept: 1.2 ms). So the tables stay, in this one place.

namespace cw::codepage {

QChar FromCp1252(unsigned char byte);
QChar FromCp437(unsigned char byte);

// The Windows-1252 byte of a character, or -1 when the code page has none.
int ToCp1252(char16_t c);

QString DecodeCp1252(QByteArrayView bytes);
QString DecodeCp437(QByteArrayView bytes);

} // namespace cw::codepage
