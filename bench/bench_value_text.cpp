// How long the value toolkit takes for the calls a grid makes per cell: formatting an amount,
// a date and a money text, and reading typed text back as a number or a date.
#include "lib/mduConstant.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <benchmark/benchmark.h>

using namespace cw;

static void FormatAmount(benchmark::State& state)
{
    double v = 1234.567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vb::Format(v, QStringLiteral("#,##0.00")));
        v += 0.01;
    }
}
BENCHMARK(FormatAmount);

static void FormatDate(benchmark::State& state)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::Format(date, QStringLiteral("dd/mm/yyyy")));
}
BENCHMARK(FormatDate);

static void FormatMoneyValue(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mduConstant::FormatValue(12.5, QStringLiteral("$0.00")));
}
BENCHMARK(FormatMoneyValue);

static void ReadMoneyText(benchmark::State& state)
{
    for (auto _ : state) {
        QString text = QStringLiteral("$1,234.50");
        benchmark::DoNotOptimize(mduLib::MoneyTextToDouble(text));
    }
}
BENCHMARK(ReadMoneyText);

// A register or history grid writes each amount as currency text, read from a number or from
// the text a query gave.
static void CurrencyTextOfAmount(benchmark::State& state)
{
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mduLib::FormatCurrencyText(v));
        v += 0.01;
    }
}
BENCHMARK(CurrencyTextOfAmount);

static void CurrencyTextOfText(benchmark::State& state)
{
    const QVariant text = QStringLiteral("-33.4");
    for (auto _ : state)
        benchmark::DoNotOptimize(mduLib::FormatCurrencyText(text));
}
BENCHMARK(CurrencyTextOfText);

static void ReadNumberText(benchmark::State& state)
{
    const QString text = QStringLiteral("1,234.50");
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::IsNumeric(text));
}
BENCHMARK(ReadNumberText);

static void ReadDateText(benchmark::State& state)
{
    const QString text = QStringLiteral("3/5/2024");
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::IsDate(text));
}
BENCHMARK(ReadDateText);

static void ReadWordThatIsNoDate(benchmark::State& state)
{
    const QString text = QStringLiteral("Milk");
    for (auto _ : state)
        benchmark::DoNotOptimize(vb::IsDate(text));
}
BENCHMARK(ReadWordThatIsNoDate);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
