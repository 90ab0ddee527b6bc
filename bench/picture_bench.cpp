// The word picture drawn offscreen into an image the size of a wide pane: a repaint of a word
// already summarised, and everything a change of the operand costs (expanding it, summarising
// it per pixel column, drawing); then the same through the panel widget. Words of a million
// letters must draw well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/bench_words.h"
#include "engine/word.h"
#include "window/WordPicture.h"

namespace trel::bench {
namespace {

const QSize kPane(1200, 300);

WordPictureModel Summarise(const Word& full, const WordSettings& s, const QImage& image) {
  QPainter painter(const_cast<QImage*>(&image));
  const PictureLayout layout = LayoutPicture(painter.fontMetrics(), image.rect(), full.size());
  return BuildWordPictureModel(full, s, layout.columns, layout.columns / 3);
}

// Random letters a..z: windows and equal pairs everywhere, far too many to draw one by one.
void BM_PictureRepaint(benchmark::State& state) {
  const WordSettings s;
  const Word full = RandomWord(static_cast<std::size_t>(state.range(0)), 1);
  QImage image(kPane, QImage::Format_ARGB32_Premultiplied);
  const WordPictureModel model = Summarise(full, s, image);
  for (auto _ : state) {
    QPainter painter(&image);
    DrawWordPicture(painter, image.rect(), model, PictureOptions{});
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["windows"] = static_cast<double>(model.windowCount);
  state.counters["pairs"] = static_cast<double>(model.pairCount);
}
BENCHMARK(BM_PictureRepaint)->Arg(500)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The operand as its slot holds it, in compact notation: expanded, summarised and drawn.
void BM_PictureChange(benchmark::State& state) {
  const WordSettings s;
  const Word operand = CompactNotation(RandomWord(static_cast<std::size_t>(state.range(0)), 2));
  QImage image(kPane, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const Word full = ExpandNotation(operand);
    const WordPictureModel model = Summarise(full, s, image);
    QPainter painter(&image);
    DrawWordPicture(painter, image.rect(), model, PictureOptions{});
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PictureChange)->Arg(500)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The panel itself, shown offscreen: a new 10^6-letter operand arrives (two words in turn, so
// that none is the one already shown) and the picture repaints once it is summarised, which a
// word this long is on a thread of its own.
void BM_PanelShowsAChangedOperand(benchmark::State& state) {
  const WordSettings s;
  const auto length = static_cast<std::size_t>(state.range(0));
  const SharedWord operands[] = {
      std::make_shared<const Word>(CompactNotation(RandomWord(length, 3))),
      std::make_shared<const Word>(CompactNotation(RandomWord(length, 4)))};
  WordPicturePanel panel;
  panel.resize(1200, 330);
  panel.show();
  QApplication::processEvents();
  std::size_t turn = 0;
  for (auto _ : state) {
    const std::size_t next = turn++;
    panel.ShowWord({nullptr, next}, s, [&] { return operands[next % 2]; });
    while (panel.Picture()->Building()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    panel.Picture()->repaint();
  }
  state.counters["columns"] = static_cast<double>(panel.Picture()->Model().columns.size());
}
BENCHMARK(BM_PanelShowsAChangedOperand)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trel::bench
