#pragma once

#include <QString>

// The generated household of ten years that the window tests walk: the old lines, statements and
// postings of a household that has used the program for years, over a small catalogue.
//
// Making it takes seconds in a sanitizer build, and ctest runs every test case in a process of its
// own, so it is made once per ctest run: the test TenYearHousehold.Make (make_ten_year_household,
// the fixture TenYearHousehold that the window tests require) makes it in the build folder, and
// each test copies its files. A test run by hand, outside ctest, finds it there when that run made
// it after the test program was last linked and in this year; otherwise it makes its own.

namespace cw::testdb {

// Makes the household in `home`, whose Databases folder must not exist yet; "" or what failed.
QString makeTenYearHousehold(const QString& home);

// Makes the household of the build folder anew: aside, then renamed into place and marked, so a
// test never copies half of one. "" or what failed.
QString makeSharedTenYearHousehold(const QString& buildFolder);

// The Databases folder of the build folder's household when it is marked as made this year and
// after `program` (the test program that copies it) was last linked; "" otherwise.
QString sharedTenYearHousehold(const QString& buildFolder, const QString& program);

} // namespace cw::testdb
