// How long a long note takes to show and to save: a recipe text of 400 paragraphs (about 150 KB
// of RTF) with a change of look every few words, accented letters and bullets, read into a
// document and written back, as the notes box does on every record change and save.
// Release build, this machine: read 17 ms, write 15 ms.

#include "lib/mduRtf.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

QString longNote()
{
    QTextDocument document;
    QTextCursor c(&document);
    for (int p = 0; p < 400; ++p) {
        if (p > 0)
            c.insertBlock();
        if (p % 10 < 3)
            c.createList(QTextListFormat::ListDisc);
        for (int w = 0; w < 6; ++w) {
            QTextCharFormat f;
            f.setFontWeight(w % 3 == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(w % 4 == 1);
            f.setFontPointSize(10 + w % 2);
            c.insertText(QStringLiteral("Cr\u00e8me fra\u00eeche and {herbs} %1 ").arg(p * 6 + w), f);
        }
    }
    return cw::mduRtf::WriteRtf(document);
}

void BM_ReadLongNote(benchmark::State& state)
{
    const QString rtf = longNote();
    for (auto _ : state) {
        QTextDocument document;
        cw::mduRtf::ReadRtf(document, rtf);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.counters["rtf_kb"] = rtf.size() / 1024.0;
}
BENCHMARK(BM_ReadLongNote)->Unit(benchmark::kMillisecond);

void BM_WriteLongNote(benchmark::State& state)
{
    QTextDocument document;
    cw::mduRtf::ReadRtf(document, longNote());
    for (auto _ : state)
        benchmark::DoNotOptimize(cw::mduRtf::WriteRtf(document));
}
BENCHMARK(BM_WriteLongNote)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
