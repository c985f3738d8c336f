// Print windows and printing to PDF on the offscreen platform; PDFs are read back with
// pdftotext and pdfinfo.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "platform/cp932_codec.h"
#include "platform/scripted_dialogs.h"
#include "print/strings_printer.h"
#include "print/ui/form_str_preview.h"
#include "print/ui/form_str_progress.h"
#include "print/ui/form_strings_print.h"
#include "print/ui/print_command.h"
#include "print/ui/print_job.h"
#include "text/string_list.h"

namespace poro {
namespace {

std::string Sjis(const QString& s) {
  // The print settings and lines hold CP932 bytes, so Japanese file names, headers and lines pass
  // through here.
  return Cp932::EncodeUtf8(s.toStdString()).value();
}

TPrintClock FixedClock() {
  TPrintClock c;
  // A fixed moment, so headers using the date or time keywords print the same text on every run.
  // TimeText ignores its argument.
  c.Now = [] { return TPrintDateTime{2026, 12, 16, 21, 7, 0}; };
  c.TimeText = [](const TPrintDateTime&) { return std::string("21:07"); };
  return c;
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& file) {
  // A high-resolution A4 portrait page with zero page margins, so only the printer settings set
  // the margins.
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  p->setOutputFileName(file);
  return p;
}

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // Waits up to 30 s. A timeout, a failed start or a non-zero exit gives an empty string, which
  // makes PdfPages return -1 and PdfText an empty list.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& file) {
  const QString info = Run(QStringLiteral("pdfinfo"), {file});
  // Reads the "Pages:" line. For example, "Pages:   3" becomes "   3" after mid(6), then 3.
  for (const QString& line : info.split('\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// The text of each page, laid out as on paper.
QStringList PdfText(const QString& file) {
  // -layout keeps columns side by side, and "-" sends the text to standard output. Pages are split
  // at form feeds.
  QStringList pages =
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
          .split('\f');
  // The text ends with a form feed, so the empty last piece after it is dropped.
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  return pages;
}

// Lines of page text with their blanks squeezed, for matching.
QStringList Rows(const QString& page) {
  QStringList rows;
  // Drops blank lines and squeezes runs of blanks, so "   - 1 -  " becomes "- 1 -".
  for (const QString& line : page.split('\n'))
    if (!line.trimmed().isEmpty()) rows << line.simplified();
  return rows;
}

void FillLines(TheStringList& lines, int n) {
  for (int i = 1; i <= n; ++i)
    lines.Add(Sjis(QStringLiteral("日本語の行%1 abc").arg(i, 4, 10, QLatin1Char('0'))));
}

class PrintToPdf : public ::testing::Test {
 protected:
  QString File(const char* name) { return dir_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir_;
};

TEST_F(PrintToPdf, HeaderFooterLineNumbersJapaneseTextAndColumns) {
  TheStringList lines;
  FillLines(lines, 150);
  TStringsPrinter s = TStringsPrinter::MainWindowDefaults();
  s.SetFileName(Sjis(QStringLiteral("/home/ユーザー/メモ.txt")));
  s.SetHeader(Sjis(QStringLiteral("%F %y年%m月%d日")));
  s.SetFooter("- %p -");
  s.SetLineNumber(true);
  s.SetColumnCount(2);
  s.SetMarginLeft(15);
  s.SetMarginRight(15);
  s.SetMarginTop(15);
  s.SetMarginBottom(15);
  // IPAGothic at 10 points. The remaining two numbers are passed as given.
  s.SetFont(TPrintFontSpec{"IPAGothic", 10, 0, 128});
  const QString file = File("columns.pdf");
  auto printer = PdfPrinter(file);
  // With no progress callback, the print cannot be cancelled.
  const TPrintResult r = PrintLines(s, lines, *printer, FixedClock(), nullptr);
  ASSERT_EQ(r.Outcome, TPrintOutcome::kPrinted) << r.Error.toStdString();

  // The preview layout is built from the same inputs, and the PDF's page count and PagesPrinted
  // must both equal its count.
  auto pages = TPreviewPages::Build(s, lines, *printer, FixedClock(), nullptr);
  ASSERT_TRUE(pages);
  ASSERT_GE(pages->Count(), 2);
  EXPECT_EQ(PdfPages(file), pages->Count());
  EXPECT_EQ(r.PagesPrinted, pages->Count());

  if (const QString grab = qEnvironmentVariable("PORO_GRAB_DIR"); !grab.isEmpty())
    QFile::copy(file, grab + "/columns.pdf");
  const QStringList text = PdfText(file);
  ASSERT_EQ(text.size(), pages->Count());
  const QStringList first = Rows(text[0]);
  ASSERT_GE(first.size(), 3);
  // %F gives the file name without the folder, the date comes from the fixed clock, and %p numbers
  // the footer.
  EXPECT_EQ(first.front(), QStringLiteral("メモ.txt 2026年12月16日"));
  EXPECT_EQ(first.back(), QStringLiteral("- 1 -"));
  EXPECT_EQ(Rows(text[1]).back(), QStringLiteral("- 2 -"));
  // The first text row holds line 1 in the left column and the first line of the right
  // column beside it: the left column is filled before the right one. Numbers end where the
  // text begins.
  const int per_column = first.size() - 2;
  EXPECT_EQ(first[1], QStringLiteral("1:日本語の行0001 abc %1:日本語の行%2 abc")
                          .arg(per_column + 1)
                          .arg(per_column + 1, 4, 10, QLatin1Char('0')));
  EXPECT_EQ(first[per_column], QStringLiteral("%1:日本語の行%2 abc %3:日本語の行%4 abc")
                                   .arg(per_column)
                                   .arg(per_column, 4, 10, QLatin1Char('0'))
                                   .arg(2 * per_column)
                                   .arg(2 * per_column, 4, 10, QLatin1Char('0')));
}

TEST_F(PrintToPdf, OddPagesOfALimitedRangeCarryTheirNumbers) {
  TheStringList lines;
  FillLines(lines, 1000);
  TStringsPrinter s = TStringsPrinter::MainWindowDefaults();
  s.SetFooter("- %p -");
  // No header, so each page holds only text rows and the footer.
  s.SetHeaderAlign(TStringsPrinterHeaderAlign::haNone);
  s.SetRangeOption(TStringsPrinterRangeOption::roLimited);
  s.SetStartPage(2);
  s.SetLastPage(6);
  s.SetPageOption(TStringsPrinterPageOption::poOdd);
  const QString file = File("odd.pdf");
  auto printer = PdfPrinter(file);
  ASSERT_EQ(PrintLines(s, lines, *printer, FixedClock(), nullptr).Outcome, TPrintOutcome::kPrinted);
  // Pages 2 to 6 of the layout are numbered 1 to 5; the odd ones are 1, 3 and 5.
  const QStringList text = PdfText(file);
  ASSERT_EQ(PdfPages(file), 3);
  ASSERT_EQ(text.size(), 3);
  EXPECT_EQ(Rows(text[0]).back(), QStringLiteral("- 1 -"));
  EXPECT_EQ(Rows(text[1]).back(), QStringLiteral("- 3 -"));
  EXPECT_EQ(Rows(text[2]).back(), QStringLiteral("- 5 -"));
}

TEST_F(PrintToPdf, FailedPrintIsReportedAndLeavesNoFile) {
  TheStringList lines;
  FillLines(lines, 3);
  // The folder does not exist, so the PDF cannot be written.
  const QString file = File("missing/folder/out.pdf");
  auto printer = PdfPrinter(file);
  const TPrintResult r =
      PrintLines(TStringsPrinter::MainWindowDefaults(), lines, *printer, FixedClock(), nullptr);
  EXPECT_EQ(r.Outcome, TPrintOutcome::kFailed);
  EXPECT_FALSE(r.Error.isEmpty());
  EXPECT_FALSE(QFile::exists(file));
  // The ".part" file, which printing writes while it runs, must not be left behind either.
  EXPECT_FALSE(QFile::exists(file + ".part"));
}

TEST_F(PrintToPdf, CancelWhilePrintingLeavesNoFileAndKeepsAnOldOne) {
  TheStringList lines;
  FillLines(lines, 2000);
  const QString file = File("old.pdf");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  auto printer = PdfPrinter(file);
  bool printing = false;
  // Cancel once the first page has gone to the file.
  const TPrintResult r = PrintLines(TStringsPrinter::MainWindowDefaults(), lines, *printer,
                                    FixedClock(), [&](const QString&, int) {
                                      // The progress callback returns false, which cancels, once
                                      // the ".part" file exists, so at least one page has been
                                      // written.
                                      printing = QFile::exists(file + ".part");
                                      return !printing;
                                    });
  EXPECT_EQ(r.Outcome, TPrintOutcome::kCancelled);
  EXPECT_TRUE(printing);
  // After the cancel, the part file is removed and the old file is left untouched.
  EXPECT_FALSE(QFile::exists(file + ".part"));
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST(PrintProgress, CancelButtonStopsTheWork) {
  TFormStrProgress progress;
  EXPECT_EQ(progress.windowTitle(), QStringLiteral("印刷プレビュー作成中"));
  // Update shows the window and returns true until Cancel is pressed, and false after that.
  EXPECT_TRUE(progress.Update(QStringLiteral("印刷中"), 10));
  EXPECT_TRUE(progress.isVisible());
  progress.CancelButton()->click();
  EXPECT_FALSE(progress.Update(QStringLiteral("印刷中"), 20));
}

// Runs f on the print settings window once it is shown.
void OnPrintWindow(std::function<void(TFormStringsPrint&)> f) {
  // A zero-delay timer fires on the next pass of the event loop, which runs while PrintDocument
  // shows its window. If no visible print window is found, the test fails.
  QTimer::singleShot(0, [f] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<TFormStringsPrint*>(w); form && form->isVisible()) {
        f(*form);
        return;
      }
    }
    ADD_FAILURE() << "no print window";
  });
}

class PrintCommand : public ::testing::Test {
 protected:
  // The settings file in the temporary folder exists only after a completed print.
  std::string Ini() { return dir_.filePath(QStringLiteral("MX_PoroEditor.ini")).toStdString(); }
  // Only error messages count. Other dialogs are ignored.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& shown : dialogs_.Shown)
      if (shown.What == "message" && shown.Kind == TMessageKind::Error)
        errors.push_back(shown.Text);
    return errors;
  }
  QTemporaryDir dir_;
  TScriptedDialogs dialogs_;
  TheStringList lines_;
};

TEST_F(PrintCommand, CompletedPrintStoresTheWindowsSettings) {
  FillLines(lines_, 5);
  const QString pdf = dir_.filePath(QStringLiteral("ok.pdf"));
  OnPrintWindow([&](TFormStringsPrint& w) {
    w.SetClock(FixedClock());
    w.SetPdfOutput(true, pdf);
    // Button ids in this group are the column count less one, so id 1 means two columns.
    w.findChild<QButtonGroup*>(QStringLiteral("ColumnCount"))->button(1)->click();
    w.findChild<QPushButton*>(QStringLiteral("PrintButton"))->click();
  });
  // A completed print returns true without showing a dialog and writes the window's settings to
  // the file.
  EXPECT_TRUE(PrintDocument(lines_, "/tmp/メモ.txt", nullptr, Ini(), dialogs_));
  EXPECT_TRUE(dialogs_.Shown.empty());
  EXPECT_EQ(PdfPages(pdf), 1);
  // value(0) yields an empty string instead of failing when there is no page or row. The first row
  // is the header, which here shows the path.
  EXPECT_TRUE(Rows(PdfText(pdf).value(0)).value(0).contains(QStringLiteral("/tmp/メモ.txt")));
  TStringsPrinter stored;
  ASSERT_TRUE(ReadPrintSettings(Ini(), stored));
  EXPECT_EQ(stored.ColumnCount(), 2);
}

TEST_F(PrintCommand, FailedPrintIsReportedKeepsTheWindowOpenAndStoresNothing) {
  FillLines(lines_, 5);
  bool still_open = false;
  OnPrintWindow([&](TFormStringsPrint& w) {
    w.SetPdfOutput(true, dir_.filePath(QStringLiteral("no/such/folder/x.pdf")));
    w.findChild<QButtonGroup*>(QStringLiteral("ColumnCount"))->button(2)->click();
    // Print returns false on failure, and the window stays open. reject then closes it, so
    // PrintDocument returns false.
    EXPECT_FALSE(w.Print());
    still_open = w.isVisible();
    w.reject();
  });
  EXPECT_FALSE(PrintDocument(lines_, "a.txt", nullptr, Ini(), dialogs_));
  EXPECT_TRUE(still_open);
  ASSERT_EQ(Errors().size(), 1u);
  // rfind with position 0 tests whether the text starts with the prefix.
  EXPECT_EQ(Errors()[0].rfind("印刷できませんでした。", 0), 0u) << Errors()[0];
  // A failed print writes no settings file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Ini())));
}

TEST_F(PrintCommand, UnreadableStoredSettingsAreReportedAndTheWindowStillOpens) {
  {
    QFile f(QString::fromStdString(Ini()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // [プリンタ] 設定内容_c=1 設定内容_d0=FF in Shift-JIS.
    f.write(
        "[\x83\x76\x83\x8A\x83\x93\x83\x5E]\r\n"
        "\x90\xDD\x92\xE8\x93\xE0\x97\x65_c=1\r\n"
        "\x90\xDD\x92\xE8\x93\xE0\x97\x65_d0=FF\r\n");
  }
  bool opened = false;
  OnPrintWindow([&](TFormStringsPrint& w) {
    opened = true;
    // Stored settings that cannot be read fall back to the defaults, and the window opens anyway.
    EXPECT_EQ(w.Printer().Header(), "%f");  // the defaults
    w.reject();
  });
  EXPECT_FALSE(PrintDocument(lines_, "a.txt", nullptr, Ini(), dialogs_));
  EXPECT_TRUE(opened);
  ASSERT_EQ(Errors().size(), 1u);
  // The single error message names the stored print settings.
  EXPECT_EQ(Errors()[0].rfind("保存されている印刷設定", 0), 0u) << Errors()[0];
}

TEST(PrintSettingsWindow, ControlsShowAndSetEverySetting) {
  TheStringList lines;
  TScriptedDialogs dialogs;
  TStringsPrinter s = TStringsPrinter::MainWindowDefaults();
  s.SetMarginLeft(12);
  s.SetMarginLine(3);
  s.SetColumnCount(3);
  s.SetColumnSpace(9);
  s.SetLineNumber(true);
  s.SetFooterAlign(TStringsPrinterHeaderAlign::haRight);
  s.SetFont(TPrintFontSpec{"IPAGothic", 12, 0, 128});
  s.SetRangeOption(TStringsPrinterRangeOption::roLimited);
  s.SetStartPage(3);
  s.SetLastPage(8);
  s.SetPageOption(TStringsPrinterPageOption::poEven);
  TFormStringsPrint w(s, lines, dialogs);
  w.show();
  EXPECT_EQ(w.Printer(), s);
  EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("MarginLeft"))->value(), 12);
  EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("MarginLine"))->value(), 3);
  // As with the other button groups, the id counts from 0, so three columns show id 2.
  EXPECT_EQ(w.findChild<QButtonGroup*>(QStringLiteral("ColumnCount"))->checkedId(), 2);
  EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("ColumnSpace"))->value(), 9);
  EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("LineNumber"))->isChecked());
  EXPECT_EQ(w.findChild<QButtonGroup*>(QStringLiteral("HeaderAlign"))->checkedId(), 2);
  EXPECT_EQ(w.findChild<QButtonGroup*>(QStringLiteral("FooterAlign"))->checkedId(), 3);
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Header"))->text(), QStringLiteral("%f"));
  EXPECT_EQ(w.findChild<QListWidget*>(QStringLiteral("FontNameList"))->currentItem()->text(),
            QStringLiteral("IPAGothic"));
  EXPECT_EQ(w.findChild<QListWidget*>(QStringLiteral("FontSizeList"))->currentItem()->text(),
            QStringLiteral("12"));
  EXPECT_EQ(w.findChild<QButtonGroup*>(QStringLiteral("RangeOption"))->checkedId(), 1);
  EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("StartPage"))->value(), 3);
  EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("LastPage"))->value(), 8);
  EXPECT_EQ(w.findChild<QButtonGroup*>(QStringLiteral("PageOption"))->checkedId(), 2);

  w.findChild<QSpinBox*>(QStringLiteral("MarginTop"))->setValue(25);
  w.findChild<QButtonGroup*>(QStringLiteral("HeaderAlign"))->button(1)->click();
  auto* header = w.findChild<QLineEdit*>(QStringLiteral("Header"));
  header->setText(QStringLiteral("ページ %p"));
  // This text has no Shift-JIS form and is refused, so the field keeps the earlier text.
  header->setText(QStringLiteral("ページ %p \U0001F600"));  // no Shift-JIS form: refused
  w.findChild<QCheckBox*>(QStringLiteral("LineNumber"))->setChecked(false);
  // Row 0 of the size list is 6, as the expected font shows.
  w.findChild<QListWidget*>(QStringLiteral("FontSizeList"))->setCurrentRow(0);
  w.findChild<QButtonGroup*>(QStringLiteral("PageOption"))->button(1)->click();
  // Starting from s, only the six changes made above may differ.
  TStringsPrinter expected = s;
  expected.SetMarginTop(25);
  expected.SetHeaderAlign(TStringsPrinterHeaderAlign::haLeft);
  expected.SetHeader(Sjis(QStringLiteral("ページ %p")));
  expected.SetLineNumber(false);
  expected.SetFont(TPrintFontSpec{"IPAGothic", 6, 0, 128});
  expected.SetPageOption(TStringsPrinterPageOption::poOdd);
  EXPECT_EQ(w.Printer(), expected);
  EXPECT_EQ(header->text(), QStringLiteral("ページ %p"));

  // A window opened on the result shows the same settings and gives them back unchanged.
  TFormStringsPrint again(w.Printer(), lines, dialogs);
  EXPECT_EQ(again.Printer(), expected);
  EXPECT_EQ(again.findChild<QSpinBox*>(QStringLiteral("MarginTop"))->value(), 25);
  EXPECT_EQ(again.findChild<QButtonGroup*>(QStringLiteral("PageOption"))->checkedId(), 1);
}

TEST(PrintSettingsWindow, KeywordListIsShown) {
  TScriptedDialogs dialogs;
  TheStringList lines;
  TFormStringsPrint w(TStringsPrinter::MainWindowDefaults(), lines, dialogs);
  // The keyword button shows a single message listing every keyword the header and footer accept.
  w.findChild<QPushButton*>(QStringLiteral("KeywordButton"))->click();
  ASSERT_EQ(dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(dialogs.Texts("message")[0],
            "ヘッダー／フッターに利用出来るキーワードは以下の通りです。\r\n\r\n%p  ページ番号\r\n"
            "%f  ファイル名パス付き\r\n%F  ファイル名パス無し\r\n%y  年\r\n%m  月\r\n%d  日\r\n"
            "%t  時間");
}

void DoubleClick(QWidget* w) {
  // Sends a lone double click at (5, 5) in the widget's own coordinates.
  const QPointF at(5, 5);
  QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    // 40 rows fit a page of this font and margins; 100 lines give three pages.
    FillLines(lines_, 100);
    s_ = TStringsPrinter::MainWindowDefaults();
    s_.SetFont(TPrintFontSpec{"IPAGothic", 20, 0, 128});
    s_.SetFileName(Sjis(QStringLiteral("/home/user/メモ.txt")));
    // Nothing is printed to this file. The printer only supplies the page size and resolution for
    // the layout.
    printer_ = PdfPrinter(dir_.filePath(QStringLiteral("unused.pdf")));
    // Null if the layout fails. Each test asserts it before use.
    pages_ = TPreviewPages::Build(s_, lines_, *printer_, FixedClock(), nullptr);
  }
  QTemporaryDir dir_;
  TheStringList lines_;
  TStringsPrinter s_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<TPreviewPages> pages_;
};

TEST_F(Preview, PageButtonsLabelAndScrollBar) {
  ASSERT_TRUE(pages_);
  ASSERT_EQ(pages_->Count(), 3);
  TFormStrPreview w(*pages_);
  w.show();
  // Both numbers are padded to three characters.
  EXPECT_EQ(w.PageLabelText(), QStringLiteral("  1 /   3"));
  EXPECT_FALSE(w.PreviousButton()->isEnabled());
  EXPECT_TRUE(w.NextButton()->isEnabled());
  EXPECT_EQ(w.ZoomMode(), TFormStrPreview::Zoom::kActualSize);
  EXPECT_FALSE(w.PageScrollBar()->isVisible());
  w.LastButton()->click();
  EXPECT_EQ(w.PageLabelText(), QStringLiteral("  3 /   3"));
  EXPECT_FALSE(w.NextButton()->isEnabled());
  // Both the scroll bar value and CurrentPage count pages from 0, so the third page is 2.
  EXPECT_EQ(w.PageScrollBar()->value(), 2);
  w.PreviousButton()->click();
  EXPECT_EQ(w.CurrentPage(), 1);

  // Double click: whole page with the page scroll bar, and back.
  DoubleClick(w.PageImage());
  EXPECT_EQ(w.ZoomMode(), TFormStrPreview::Zoom::kWholePage);
  EXPECT_TRUE(w.PageScrollBar()->isVisible());
  // The whole page fits the box.
  EXPECT_LE(w.PageImage()->height(), w.findChild<QScrollArea*>()->height());

  // The wheel turns pages while the page scroll bar shows.
  const QPoint at(5, 5);
  // A wheel angle of -120 is one notch down and turns forward one page.
  QWheelEvent down(at, w.PageImage()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.findChild<QScrollArea*>()->viewport(), &down);
  EXPECT_EQ(w.CurrentPage(), 2);
  EXPECT_EQ(w.PageLabelText(), QStringLiteral("  3 /   3"));

  DoubleClick(w.PageImage());
  EXPECT_EQ(w.ZoomMode(), TFormStrPreview::Zoom::kActualSize);
  EXPECT_FALSE(w.PageScrollBar()->isVisible());
  // The same notch in actual size, with the bar hidden, leaves the page alone.
  QApplication::sendEvent(w.findChild<QScrollArea*>()->viewport(), &down);
  EXPECT_EQ(w.CurrentPage(), 2);  // hidden bar: the wheel does nothing

  // Page width: the image is as wide as the box less a scroll bar.
  w.SetZoom(TFormStrPreview::Zoom::kPageWidth);
  // In page width, the image is narrower than the box but by less than 40 pixels.
  EXPECT_LT(w.PageImage()->width(), w.findChild<QScrollArea*>()->width());
  EXPECT_GT(w.PageImage()->width(), w.findChild<QScrollArea*>()->width() - 40);
}

// Grabs the print windows to PNG files when PORO_GRAB_DIR names a folder (to look at them).
TEST_F(Preview, WindowsGrabbedForLooking) {
  const QString dir = qEnvironmentVariable("PORO_GRAB_DIR");
  // Without the folder set, the test is skipped rather than failed.
  if (dir.isEmpty()) GTEST_SKIP() << "PORO_GRAB_DIR not set";
  TFormStrPreview preview(*pages_);
  preview.show();
  QApplication::processEvents();
  EXPECT_TRUE(preview.grab().save(dir + "/preview_actual.png"));
  preview.SetZoom(TFormStrPreview::Zoom::kWholePage);
  QApplication::processEvents();
  EXPECT_TRUE(preview.grab().save(dir + "/preview_whole.png"));
  TScriptedDialogs dialogs;
  TFormStringsPrint settings(s_, lines_, dialogs);
  settings.show();
  auto* tabs = settings.findChild<QTabWidget*>(QStringLiteral("Tabs"));
  // Every tab of the settings window is grabbed to its own file.
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_TRUE(settings.grab().save(dir + QStringLiteral("/settings_%1.png").arg(i)));
  }
  TFormStrProgress progress;
  progress.Update(QStringLiteral("印刷中"), 40);
  EXPECT_TRUE(progress.grab().save(dir + "/progress.png"));
}

}  // namespace
}  // namespace poro
