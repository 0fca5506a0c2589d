#include "tests/support/db/TenYearHousehold.h"

#include <QCoreApplication>

#include <cstdio>

// ctest's fixture TenYearHousehold: makes the generated household of ten years once per run in
// the build folder given, before the tests that copy it start.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ten_year_household <build folder>\n");
        return 2;
    }
    const QString error = cw::testdb::makeSharedTenYearHousehold(QString::fromLocal8Bit(argv[1]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "The household of ten years was not made: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
