// The Canvas on a QPainter: rows drawn from cached glyph runs at explicit cell positions.
#include "platform/qt/qt_canvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "platform/cp932_codec.h"

namespace poro {

namespace {

// Memory the kept row pictures may take; past it they are dropped and made again as painted.
constexpr std::size_t kPictureBudget = std::size_t{48} << 20;

// Japanese monospace families, in order of preference.
const char* const kJapaneseMonospace[] = {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP",
                                          "VL Gothic", "TakaoGothic"};

// The installed families are searched once per process; the first preferred name found, compared
// without case, wins, else the system's fixed-width family.
QString JapaneseMonospaceFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* name : kJapaneseMonospace) {
      const QString f = QString::fromUtf8(name);
      if (families.contains(f, Qt::CaseInsensitive)) return f;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return family;
}

// Names of Windows fonts that stored settings carry; they are never installed here.
bool IsWindowsFontName(const QString& name) {
  static const char* const kNames[] = {"FixedSys",  "Terminal",  "System",     "Courier",
                                       "MS Gothic", "MS Mincho", "Courier New"};
  for (const char* n : kNames) {
    if (name.compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0) return true;
  }
  // "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック" and their kin.
  return name.startsWith(QStringLiteral("ＭＳ")) || name.startsWith(QStringLiteral("MS "));
}

// Bold is bit 0 and italic bit 1, so bold italic is index 3; the same index picks Fonts::Font and
// Fonts::Raw.
int StyleIndex(std::uint8_t style) {
  return ((style & kStyleBold) ? 1 : 0) | ((style & kStyleItalic) ? 2 : 0);
}

}  // namespace

QFont DisplayFont(const TFontSpec& face) {
  // The stored name is CP932 bytes; it is replaced when empty, a Windows name, or not an installed
  // family.
  const QString stored = QString::fromStdString(Cp932::DecodeToUtf8(face.Name));
  QString family = stored;
  if (stored.isEmpty() || IsWindowsFontName(stored) ||
      !QFontDatabase::families().contains(stored, Qt::CaseInsensitive)) {
    family = JapaneseMonospaceFamily();
  }
  QFont font(family);
  // Stored sizes of zero or below still give a font of 1 point.
  font.setPointSize(std::max(1, face.Size));
  font.setBold(face.Style & kStyleBold);
  font.setItalic(face.Style & kStyleItalic);
  font.setKerning(false);
  font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
  return font;
}

TTextMetrics DisplayFontMetrics(const TFontSpec& face) {
  const QFontMetricsF fm(DisplayFont(face));
  TTextMetrics m;
  // Ascent and descent are rounded up apart so Height covers both: 11.2 and 2.6 give 12 + 3 = 15,
  // not 14.
  m.Ascent = static_cast<int>(std::ceil(fm.ascent()));
  m.Height = m.Ascent + static_cast<int>(std::ceil(fm.descent()));
  m.ExternalLeading = std::max(0, static_cast<int>(std::round(fm.leading())));
  m.AveCharWidth =
      std::max(1, static_cast<int>(std::round(fm.horizontalAdvance(QLatin1Char('0')))));
  return m;
}

// ---- glyph cache ----

void TGlyphCache::Clear() {
  rows_.clear();
  picture_bytes_ = 0;
  has_font_ = false;
  // The serial moves on, so no entry built earlier matches the font again.
  ++font_serial_;
}

void TGlyphCache::SetFont(const TFontSpec& face) {
  // The same face already loaded: the kept rows stay valid and nothing is redone.
  if (has_font_ && fonts_.Face == face) return;
  fonts_ = Fonts{};
  fonts_.Face = face;
  TFontSpec plain = face;
  // Bold and italic are taken off so the loop can build all four variants from the plain face, in
  // StyleIndex order.
  plain.Style = static_cast<std::uint8_t>(face.Style & ~(kStyleBold | kStyleItalic));
  for (int i = 0; i < 4; ++i) {
    TFontSpec s = plain;
    s.Style = static_cast<std::uint8_t>(s.Style | ((i & 1) ? kStyleBold : 0) |
                                        ((i & 2) ? kStyleItalic : 0));
    fonts_.Font[static_cast<std::size_t>(i)] = DisplayFont(s);
  }
  // One ascent, from the plain font, is the baseline for every style, so mixed styles in a row
  // share it.
  fonts_.Ascent = static_cast<int>(std::ceil(QFontMetricsF(fonts_.Font[0]).ascent()));
  has_font_ = true;
  ++font_serial_;
  // Kept glyph indexes belong to the old fonts, so every row entry is dropped.
  rows_.clear();
}

void TGlyphCache::DropPictures() {
  for (auto& [key, entry] : rows_)
    entry.Picture = QImage();
  picture_bytes_ = 0;
}

const QRawFont& TGlyphCache::RawFont(int style) {
  const auto i = static_cast<std::size_t>(style);
  // Raw fonts are made on first use of a style; Made resets whenever fonts_ is replaced.
  if (!fonts_.Made[i]) {
    fonts_.Raw[i] = QRawFont::fromFont(fonts_.Font[i]);
    fonts_.Made[i] = true;
  }
  return fonts_.Raw[i];
}

// Copies the row's text, spans and cell width for the later reuse test, then per span decodes
// CP932 characters, maps them to glyphs of that span's style and places each at its byte offset
// times the cell width, so a two-byte character takes two cells.
void TGlyphCache::Build(Entry& e, const TRowText& row) {
  e.Text.assign(row.Text);
  e.Spans.assign(row.Spans.begin(), row.Spans.end());
  e.CellWidth = row.CellWidth;
  e.FontSerial = font_serial_;
  e.Runs.clear();
  e.Fallbacks.clear();
  const std::string_view text = row.Text;
  QVector<QChar> chars;
  QVector<quint32> indexes;
  QVector<QPointF> positions;
  QVector<int> cells;
  for (std::size_t si = 0; si < e.Spans.size(); ++si) {
    const TTextSpan& span = e.Spans[si];
    // Negative starts and lengths count as 0 and the end is cut at the text's size.
    const auto begin = static_cast<std::size_t>(std::max(0, span.Start));
    const auto end =
        std::min(text.size(), begin + static_cast<std::size_t>(std::max(0, span.Length)));
    const int style = StyleIndex(span.Style);
    const QRawFont& raw = RawFont(style);
    chars.clear();
    cells.clear();
    QVector<int> starts;
    for (std::size_t i = begin; i < end;) {
      const DecodedChar d = Cp932::DecodeOne(text.substr(i));
      const char32_t code = d.code;
      // Blanks and control characters draw nothing.
      if (code > 0x20 && code != 0x7F && code != 0x3000 && code < 0x10000) {
        chars.push_back(QChar(static_cast<char16_t>(code)));
        starts.push_back(static_cast<int>(i));
        cells.push_back(d.bytes);
      }
      i += static_cast<std::size_t>(d.bytes);
    }
    if (chars.isEmpty()) continue;
    indexes.resize(chars.size());
    int count = static_cast<int>(indexes.size());
    // Without a usable raw font every index stays 0, sending every character to the fallback list.
    if (raw.isValid())
      raw.glyphIndexesForChars(chars.constData(), static_cast<int>(chars.size()), indexes.data(),
                               &count);
    else
      std::fill(indexes.begin(), indexes.end(), 0u);
    QVector<QPointF> advances =
        raw.isValid() ? raw.advancesForGlyphIndexes(indexes) : QVector<QPointF>(indexes.size());
    QVector<quint32> run_indexes;
    positions.clear();
    for (qsizetype k = 0; k < chars.size(); ++k) {
      // Byte offset 4 with cell width 8 puts a character at x 32; a two-byte one spans 16 pixels.
      const double cell_x = starts[k] * row.CellWidth;
      const double span_w = cells[k] * row.CellWidth;
      if (indexes[k] == 0) {
        // Not in the font: let the painter find a font that has it.
        e.Fallbacks.push_back(
            {QString(chars[k]), QPointF(cell_x, fonts_.Ascent), static_cast<int>(si)});
        continue;
      }
      const double adv = advances[k].x();
      // A glyph narrower than its cells is centred: 16 pixel cells and a 12 pixel advance shift it
      // by 2; a wider one starts at the cells' left edge.
      const double shift = adv < span_w ? (span_w - adv) / 2 : 0;
      run_indexes.push_back(indexes[k]);
      positions.push_back(QPointF(cell_x + shift, fonts_.Ascent));
    }
    // A span whose characters all fell back has no run.
    if (run_indexes.isEmpty()) continue;
    Run run;
    run.Glyphs.setRawFont(raw);
    run.Glyphs.setGlyphIndexes(run_indexes);
    run.Glyphs.setPositions(positions);
    run.Span = static_cast<int>(si);
    e.Runs.push_back(std::move(run));
  }
}

// ---- canvas ----

void TQtCanvas::SetFont(const TFontSpec& font) {
  cache_.SetFont(font);
}

void TQtCanvas::FillRect(const TCanvasRect& rect, TCanvasColor color) {
  if (rect.Empty()) return;
  painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(color));
}

void TQtCanvas::DrawRowText(const TRowText& row) {
  if (row.Clip.Empty() || row.Text.empty()) return;
  // Drawing before any SetFont uses the default font spec.
  if (!cache_.has_font_) cache_.SetFont(TFontSpec{});
  TGlyphCache::Entry* e = &cache_.scratch_;
  // Rows with a key of 0 or more are kept between paints; a negative key uses scratch_, which is
  // rebuilt on every draw.
  if (row.Key >= 0) {
    // Past 4096 kept rows all are dropped at once, with their picture bytes, so the map cannot
    // grow without bound.
    if (cache_.rows_.size() > 4096) {
      cache_.rows_.clear();
      cache_.picture_bytes_ = 0;
    }
    e = &cache_.rows_[row.Key];
  }
  const bool same = e->FontSerial == cache_.font_serial_ && e->CellWidth == row.CellWidth &&
                    e->Text == row.Text && e->Spans.size() == row.Spans.size() &&
                    std::equal(e->Spans.begin(), e->Spans.end(), row.Spans.begin(),
                               [](const TTextSpan& a, const TTextSpan& b) {
                                 return a.Start == b.Start && a.Length == b.Length &&
                                        a.Color == b.Color && a.BkColor == b.BkColor &&
                                        a.Style == b.Style;
                               });
  // A rebuilt entry's old picture shows old content, so it is removed and its bytes taken off the
  // total.
  if (!same || row.Key < 0) {
    cache_.Build(*e, row);
    if (!e->Picture.isNull()) {
      cache_.picture_bytes_ -= static_cast<std::size_t>(e->Picture.sizeInBytes());
      e->Picture = QImage();
    }
  }
  const QRect clip(row.Clip.Left, row.Clip.Top, row.Clip.Width(), row.Clip.Height());
  // Every byte of the text is one cell wide.
  const int width = static_cast<int>(row.Text.size()) * row.CellWidth;
  const QRect cells(row.X, row.Y, width, row.Height);

  // A row on a known background is kept as a picture: later paints copy pixels instead of
  // blending every glyph again, which is most of a repaint's cost.
  const qreal dpr = painter_.device()->devicePixelRatioF();
  // Pictures need a kept row, an opaque background, a device that takes pixels, and at most 8192
  // device pixels of width.
  if (cache_.pictures_ && row.Key >= 0 && row.Back != kCanvasTransparent && PicturesAllowed() &&
      width * dpr <= 8192) {
    // The text, spans, cell width and font were checked above; the picture also holds the
    // background, the cell height and the pixel ratio.
    const QSize size(static_cast<int>(std::ceil(width * dpr)),
                     static_cast<int>(std::ceil(row.Height * dpr)));
    if (e->Picture.isNull() || e->PictureBack != row.Back || e->Picture.devicePixelRatio() != dpr ||
        e->Picture.size() != size) {
      if (!e->Picture.isNull())
        cache_.picture_bytes_ -= static_cast<std::size_t>(e->Picture.sizeInBytes());
      // Over budget, every kept picture is dropped before this one is added, so the total can pass
      // the budget by the rows painted until the next check.
      if (cache_.picture_bytes_ > kPictureBudget) cache_.DropPictures();
      QImage picture(size, QImage::Format_RGB32);
      picture.setDevicePixelRatio(dpr);
      picture.fill(ToQColor(row.Back));
      {
        QPainter p(&picture);
        DrawEntry(p, *e, row, QPointF(0, 0));
      }
      e->Picture = std::move(picture);
      e->PictureBack = row.Back;
      cache_.picture_bytes_ += static_cast<std::size_t>(e->Picture.sizeInBytes());
    }
    const QRect target = cells.intersected(clip);
    if (!target.isEmpty()) {
      // The source is the target's offset from the row's origin, in picture pixels: a row at x 100
      // shown from x 140 at ratio 2 reads from picture x 80.
      const QRectF source(QPointF(target.x() - row.X, target.y() - row.Y) * dpr,
                          QSizeF(target.size()) * dpr);
      painter_.drawImage(QRectF(target), e->Picture, source);
    }
    return;
  }

  // Clip only a row that reaches outside its rectangle (scrolled sideways, or cut by the
  // repaint's own rectangle); saving and restoring the painter for every row costs.
  const bool clip_needed = row.Clip.Left > row.X || row.Clip.Right < row.X + width ||
                           row.Clip.Top > row.Y || row.Clip.Bottom < row.Y + row.Height;
  if (clip_needed) {
    const bool clipped = painter_.hasClipping();
    painter_.save();
    // An existing clip is intersected, so the row never paints outside the repaint's own region.
    painter_.setClipRect(clip, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  DrawEntry(painter_, *e, row, QPointF(row.X, row.Y));
  if (clip_needed) painter_.restore();
}

void TQtCanvas::DrawEntry(QPainter& painter, const TGlyphCache::Entry& e, const TRowText& row,
                          QPointF origin) {
  // Backgrounds of spans that have one.
  for (const TTextSpan& s : e.Spans) {
    // Transparent spans leave whatever is beneath them.
    if (s.BkColor == kCanvasTransparent) continue;
    painter.fillRect(QRectF(origin.x() + s.Start * row.CellWidth, origin.y(),
                            s.Length * row.CellWidth, row.Height),
                     ToQColor(s.BkColor));
  }
  // The pen changes only when a run's colour differs from the last one set, sparing state changes
  // on rows of one colour.
  TCanvasColor pen = kCanvasTransparent;
  for (const TGlyphCache::Run& run : e.Runs) {
    const TCanvasColor c = e.Spans[static_cast<std::size_t>(run.Span)].Color;
    if (c != pen) {
      painter.setPen(ToQColor(c));
      pen = c;
    }
    painter.drawGlyphRun(origin, run.Glyphs);
    // A font without a bold face that the font system does not embolden either: strike the
    // glyphs once more a pixel to the right.
    if ((e.Spans[static_cast<std::size_t>(run.Span)].Style & kStyleBold) &&
        run.Glyphs.rawFont().weight() < QFont::DemiBold) {
      painter.drawGlyphRun(origin + QPointF(1, 0), run.Glyphs);
    }
  }
  // Fallbacks are drawn as text in the QFont of their span's style, so the painter's own font
  // matching can find a font that has the character.
  for (const TGlyphCache::Fallback& f : e.Fallbacks) {
    const TTextSpan& s = e.Spans[static_cast<std::size_t>(f.Span)];
    painter.setFont(cache_.fonts_.Font[static_cast<std::size_t>(StyleIndex(s.Style))]);
    painter.setPen(ToQColor(s.Color));
    painter.drawText(origin + f.Pos, f.Text);
  }
}

// Pictures are pixels: only for painting on the screen or an image, never into a printer's or
// a PDF's vector output, and only without scaling or rotation.
bool TQtCanvas::PicturesAllowed() const {
  const QPaintDevice* device = painter_.device();
  if (!device) return false;
  const int type = device->devType();
  if (type != QInternal::Widget && type != QInternal::Image && type != QInternal::Pixmap)
    return false;
  // Pixel copies stay sharp only under pure translation; any scaling, rotation or shear draws
  // glyphs directly.
  return painter_.worldTransform().type() <= QTransform::TxTranslate;
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2, TCanvasColor color) {
  painter_.save();
  // Without antialiasing a one-pixel pen lands on whole pixels.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(QPen(ToQColor(color), 1));
  // A segment of zero length is drawn as a point so it still marks its pixel.
  if (x1 == x2 && y1 == y2) {
    painter_.drawPoint(x1, y1);
  } else {
    painter_.drawLine(x1, y1, x2, y2);
  }
  painter_.restore();
}

void TQtCanvas::DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) {
  if (x2 < x1) return;
  // One cached strip per colour pair, copied as far as needed.
  QImage& strip = cache_.dots_[{back, dot}];
  const int width = x2 - x1 + 1;
  if (strip.width() < width) {
    // At least 2048 pixels wide so most lines reuse it; even pixels are dots and odd ones
    // background, so every line starts with a dot at x1.
    strip = QImage(std::max(width, 2048), 1, QImage::Format_RGB32);
    const QRgb b = ToQColor(back).rgb(), d = ToQColor(dot).rgb();
    for (int i = 0; i < strip.width(); ++i)
      strip.setPixel(i, 0, (i % 2) ? b : d);
  }
  painter_.drawImage(QPoint(x1, y), strip, QRect(0, 0, width, 1));
}

const QPixmap& EditorImage(const QString& name, qreal device_pixel_ratio) {
  // Kept per name and per doubled or not; a failed load stays as a null pixmap, so a missing image
  // is not looked up again.
  static std::map<std::pair<QString, bool>, QPixmap> images;
  const bool doubled = device_pixel_ratio > 1.0;
  auto [it, fresh] = images.try_emplace({name, doubled});
  if (fresh) {
    // For ratios above 1 the @2x file is tried first and marked ratio 2 so it draws at its logical
    // size; when it is missing the plain file is loaded.
    if (doubled && it->second.load(QStringLiteral(":/editor/%1@2x.png").arg(name))) {
      it->second.setDevicePixelRatio(2.0);
    } else {
      it->second.load(QStringLiteral(":/editor/%1.png").arg(name));
    }
  }
  return it->second;
}

void TQtCanvas::DrawImage(int x, int y, int list, int index) {
  QString name;
  // Index 7 of list 0 names "DD07"; an unknown list or an index out of range draws nothing.
  if (list == 0 && index >= 0 && index < 10) {
    name = QStringLiteral("DD%1").arg(index, 2, 10, QLatin1Char('0'));
  } else if (list == 1 && index >= 0 && index < 6) {
    name = QStringLiteral("DM%1").arg(index, 2, 10, QLatin1Char('0'));
  } else {
    return;
  }
  const QPaintDevice* device = painter_.device();
  const QPixmap& image = EditorImage(name, device ? device->devicePixelRatioF() : 1.0);
  if (!image.isNull()) painter_.drawPixmap(QPoint(x, y), image);
}

}  // namespace poro
