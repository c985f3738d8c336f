// Printing and preview pages on the Qt side: device measures, the locale clock, the print run.
#include "print/ui/print_job.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <filesystem>

#include "platform/cp932_codec.h"
#include "print/ui/print_canvas_qt.h"
#include "text/strings.h"

namespace poro {

namespace {

TFontSpec CanvasFont(const TStringsPrinter& settings) {
  const TPrintFontSpec& f = settings.Font();
  // Only the low four style bits reach the canvas font.
  return TFontSpec{f.Name, f.Size, static_cast<std::uint8_t>(f.Style & 0x0F)};
}

// Progress of the layout: line k of m + 1 lines, as the percentage of k of m.
int Percent(std::int64_t k, std::int64_t m) {
  // A one-line document gives m = 0 and reports 100.
  if (m <= 0) return 100;
  // For example, k = 3 and m = 8 give 37.5, which rounds to 38.
  return static_cast<int>(std::lround(static_cast<double>(k) * 100.0 / static_cast<double>(m)));
}

TPageLayout::Poll LayoutPoll(const TPrintProgress& progress, const QString& text) {
  if (!progress) return nullptr;
  // The poll keeps a reference to progress, so the callback must outlive the layout that uses it.
  return [&progress, text](std::int64_t k, std::int64_t count) {
    // The count is reduced by one so that the last line, k = count − 1, reports 100.
    return progress(text, Percent(k, count - 1));
  };
}

}  // namespace

TPrintDevice PrintDeviceOf(QPrinter& printer) {
  TPrintDevice d;
  d.Resolution = printer.resolution();
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  d.PageWidth = page.width();
  d.PageHeight = page.height();
  // The offsets are the paper's unprintable edges, clamped at 0. With paper 4960 wide, the page
  // starting 100 in and 4760 wide gives OffsetRight 100.
  d.OffsetLeft = std::max(0, page.left() - paper.left());
  d.OffsetTop = std::max(0, page.top() - paper.top());
  d.OffsetRight = std::max(0, paper.width() - page.width() - d.OffsetLeft);
  d.OffsetBottom = std::max(0, paper.height() - page.height() - d.OffsetTop);
  return d;
}

TPrintClock LocaleClock() {
  TPrintClock c;
  c.Now = [] {
    const QDateTime now = QDateTime::currentDateTime();
    return TPrintDateTime{now.date().year(), now.date().month(),  now.date().day(),
                          now.time().hour(), now.time().minute(), now.time().second()};
  };
  c.TimeText = [](const TPrintDateTime& d) {
    // The locale's long time format without its time zone.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Every 't' (the time zone field) is removed, and the trim drops the blanks left around it.
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    const QString text = QLocale::system().toString(QTime(d.Hour, d.Minute, d.Second), format);
    if (std::optional<std::string> s = Cp932::EncodeUtf8(text.toStdString())) return *s;
    // This fixed form is used when the localized text has a character without a code page 932
    // form.
    return QTime(d.Hour, d.Minute, d.Second).toString(QStringLiteral("H:mm:ss")).toStdString();
  };
  return c;
}

TPrintResult PrintLines(const TStringsPrinter& settings, const TStrings& lines, QPrinter& printer,
                        const TPrintClock& clock, const TPrintProgress& progress) {
  const QString text = QStringLiteral("印刷中");
  const TPrintDevice device = PrintDeviceOf(printer);
  const TFixedPrintFontMetrics font = PrintFontMetrics(CanvasFont(settings), device.Resolution);
  // An unknown page size fails before any layout work.
  if (device.PageWidth <= 0 || device.PageHeight <= 0)
    return {TPrintOutcome::kFailed, QStringLiteral("用紙の大きさが分かりません。"), 0};

  // Every page is laid out before the first is printed: a cancel then prints nothing.
  std::int64_t pages = 0;
  std::int64_t chosen = 0;
  {
    // This layout only counts pages. It is scoped so that printing starts a fresh layout from the
    // first page.
    TPageLayout layout(settings, lines, device, font, clock);
    const auto starts = layout.CountPages(LayoutPoll(progress, text));
    if (layout.Cancelled()) return {TPrintOutcome::kCancelled, {}, 0};
    pages = static_cast<std::int64_t>(starts.size());
    // chosen counts the pages that pass the range and odd/even test, and it is the denominator of
    // the print progress.
    for (std::int64_t i = 0; i < pages; ++i)
      if (TPageLayout::PagePrinted(settings, i)) ++chosen;
  }
  // When no page is chosen, the run fails before the printer is opened, so no empty job or file is
  // made.
  if (chosen == 0)
    return {TPrintOutcome::kFailed, QStringLiteral("印刷範囲に当たるページがありません。"), 0};

  // A PDF is written beside its name and renamed over it once complete.
  const QString target = printer.outputFileName();
  const bool to_file = printer.outputFormat() == QPrinter::PdfFormat && !target.isEmpty();
  QString temp;
  if (to_file) {
    temp = target + QStringLiteral(".part");
    printer.setOutputFileName(temp);
  }
  // finish restores the printer's file name on every return. It deletes the partial file unless
  // the outcome is Printed, including after a failed rename.
  auto finish = [&](TPrintResult r) {
    if (to_file) {
      printer.setOutputFileName(target);
      if (r.Outcome != TPrintOutcome::kPrinted) QFile::remove(temp);
    }
    return r;
  };

  QPainter painter;
  if (!painter.begin(&printer)) {
    return finish(
        {TPrintOutcome::kFailed,
         to_file
             ? QStringLiteral("PDFファイルを作れません: %1").arg(target)
             : QStringLiteral("プリンタ %1 で印刷を始められません。").arg(printer.printerName()),
         0});
  }
  TQtPrintCanvas canvas(painter, device.Resolution);
  TPageLayout layout(settings, lines, device, font, clock);
  TRecordedPage recorded;
  TPrintPage page;
  int printed = 0;
  while (layout.NextPage(page)) {
    // Pages that are not chosen are still laid out, because each page starts where the previous
    // one ended.
    if (!TPageLayout::PagePrinted(settings, page.Index)) {
      // Index + 1 is the page number. With LastPage 5, a skipped page 5 or later ends the run.
      if (settings.RangeOption() == TStringsPrinterRangeOption::roLimited &&
          page.Index + 1 >= settings.LastPage())
        break;
      continue;
    }
    // A new page is started only between printed pages; the first one uses the page that begin
    // opened.
    if (printed > 0 && !printer.newPage()) {
      painter.end();
      return finish(
          {TPrintOutcome::kFailed, QStringLiteral("新しいページを始められません。"), printed});
    }
    recorded.Clear();
    RecordPage(page, settings, layout, recorded);
    recorded.Replay(canvas);
    ++printed;
    // A false from the callback aborts the job, and the pages printed so far are returned.
    if (progress && !progress(text, Percent(printed, chosen))) {
      printer.abort();
      painter.end();
      return finish({TPrintOutcome::kCancelled, {}, printed});
    }
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    return finish({TPrintOutcome::kFailed, QStringLiteral("印刷できませんでした。"), printed});
  }
  if (to_file) {
    std::error_code ec;
    // The rename replaces any existing file of the target name only after the whole PDF was
    // written.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    if (ec) {
      return finish({TPrintOutcome::kFailed,
                     QStringLiteral("PDFファイルを書けません: %1").arg(target), printed});
    }
  }
  return finish({TPrintOutcome::kPrinted, {}, printed});
}

TPreviewPages::TPreviewPages(const TStringsPrinter& settings, const TStrings& lines,
                             const TPrintDevice& device, const TFixedPrintFontMetrics& font,
                             const TPrintClock& clock)
    : settings_(settings),
      device_(device),
      font_(font),
      layout_(settings_, lines, device_, font_, clock) {}

std::unique_ptr<TPreviewPages> TPreviewPages::Build(const TStringsPrinter& settings,
                                                    const TStrings& lines, QPrinter& printer,
                                                    const TPrintClock& clock,
                                                    const TPrintProgress& progress) {
  const TPrintDevice device = PrintDeviceOf(printer);
  const TFixedPrintFontMetrics font = PrintFontMetrics(CanvasFont(settings), device.Resolution);
  std::unique_ptr<TPreviewPages> pages(new TPreviewPages(settings, lines, device, font, clock));
  // The single counting pass stores each page's start, so any page can later be laid out alone.
  pages->starts_ =
      pages->layout_.CountPages(LayoutPoll(progress, QStringLiteral("プレビューを作成中..")));
  if (pages->layout_.Cancelled()) return nullptr;
  return pages;
}

void TPreviewPages::Record(int index, TRecordedPage& out) {
  out.Clear();
  if (index < 0 || index >= Count()) return;
  // A page is laid out by seeking to its stored start, so pages can be recorded in any order; an
  // out-of-range index leaves out empty.
  layout_.Seek(starts_[static_cast<std::size_t>(index)]);
  TPrintPage page;
  if (layout_.NextPage(page)) RecordPage(page, settings_, layout_, out);
}

}  // namespace poro
