// Print settings tests: clamps, the settings stream and its place in the print INI file.
#include "print/strings_printer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace poro {

// Failure messages name the settings.
void PrintTo(const TStringsPrinter& p, std::ostream* os) {
  *os << "cols=" << p.ColumnCount() << " space=" << p.ColumnSpace() << " file=" << p.FileName()
      << " fl=" << p.FirstLineNumber() << " fp=" << p.FirstPageNumber()
      << " font=" << p.Font().Name.size() << "/" << p.Font().Size << "/" << p.Font().Style << "/"
      << p.Font().Charset << " footer=" << p.Footer() << " fa=" << int(p.FooterAlign())
      << " header=" << p.Header() << " ha=" << int(p.HeaderAlign()) << " ll=" << p.LastLine()
      << " lp=" << p.LastPage() << " ln=" << p.LineNumber() << " lro=" << int(p.LineRangeOption())
      << " m=" << p.MarginLeft() << "," << p.MarginTop() << "," << p.MarginRight() << ","
      << p.MarginBottom() << "," << p.MarginLine() << " po=" << int(p.PageOption())
      << " ro=" << int(p.RangeOption()) << " sl=" << p.StartLine() << " sp=" << p.StartPage();
}

namespace {

namespace fs = std::filesystem;

TStringsPrinter Sample() {
  TStringsPrinter p = TStringsPrinter::MainWindowDefaults();
  p.SetColumnCount(3);
  p.SetColumnSpace(7);
  p.SetFileName("/tmp/\x83\x81\x83\x82.txt");
  p.SetFirstLineNumber(10);
  p.SetFirstPageNumber(5);
  p.SetFont(TPrintFontSpec{"IPAGothic", 11, 3, 128});
  p.SetFooter("- %p -");
  p.SetFooterAlign(TStringsPrinterHeaderAlign::haRight);
  p.SetHeader("%F \x83\x5C");
  p.SetHeaderAlign(TStringsPrinterHeaderAlign::haLeft);
  p.SetLastLine(200);
  p.SetLastPage(9);
  p.SetLineNumber(true);
  p.SetLineRangeOption(TStringsPrinterRangeOption::roLimited);
  p.SetMarginBottom(11);
  p.SetMarginLeft(12);
  p.SetMarginRight(13);
  p.SetMarginTop(14);
  p.SetMarginLine(2);
  p.SetPageOption(TStringsPrinterPageOption::poEven);
  p.SetRangeOption(TStringsPrinterRangeOption::roLimited);
  p.SetStartLine(3);
  p.SetStartPage(4);
  return p;
}

// The clamp bounds seen here are a column count of 1 to 3, a margin of at least 0, a margin line
// of at most 100, a first line number of at least 1 and a last page of at most 999999.
// Out-of-range values are pulled to the nearest bound rather than refused.
TEST(StringsPrinter, SettersClampIntoTheirRanges) {
  TStringsPrinter p;
  p.SetColumnCount(0);
  EXPECT_EQ(p.ColumnCount(), 1);
  p.SetColumnCount(4);
  EXPECT_EQ(p.ColumnCount(), 3);
  p.SetMarginLeft(-5);
  EXPECT_EQ(p.MarginLeft(), 0);
  p.SetMarginLine(101);
  EXPECT_EQ(p.MarginLine(), 100);
  p.SetFirstLineNumber(0);
  EXPECT_EQ(p.FirstLineNumber(), 1);
  p.SetLastPage(1000000);
  EXPECT_EQ(p.LastPage(), 999999);
}

// Each source is loaded into a copy of Sample with a changed file name, so equality holds only if
// the stream overwrites every field, the file name included. This must hold whether the source is
// fully set, default-constructed or the main-window defaults.
TEST(StringsPrinter, StreamRoundTripsEverySetting) {
  for (const TStringsPrinter& p :
       {Sample(), TStringsPrinter(), TStringsPrinter::MainWindowDefaults()}) {
    TStringsPrinter q = Sample();
    q.SetFileName("other");
    q.LoadFromStream(p.SaveToStream());
    EXPECT_EQ(q, p);
  }
}

// Four damaged inputs are tried: one missing the last byte, one cut in half, a string that is not
// a stream at all, and one with a single corrupted enum value. Each must throw and leave the
// target exactly as it was, so a partial read must not leave some settings applied.
TEST(StringsPrinter, DamagedStreamIsRefusedAndChangesNothing) {
  const std::string good = Sample().SaveToStream();
  std::string bad_enum = good;
  // This finds the PageOption entry by its name in the saved bytes. The ASSERT ends the test if
  // the name is not stored there, since the write that follows would then land on the wrong byte.
  const std::size_t at = bad_enum.find("PageOption");
  ASSERT_NE(at, std::string::npos);
  bad_enum[at + 11] = 7;  // the value's low byte
  const std::string cases[] = {
      good.substr(0, good.size() - 1),  // end record missing
      good.substr(0, good.size() / 2),  // cut short
      "garbage",                        // unknown kind
      bad_enum,
  };
  for (const std::string& bytes : cases) {
    // Each case starts again from the main-window defaults, so the check after the throw compares
    // against an untouched printer.
    TStringsPrinter q = TStringsPrinter::MainWindowDefaults();
    EXPECT_THROW(q.LoadFromStream(bytes), EPrintSettingsError);
    EXPECT_EQ(q, TStringsPrinter::MainWindowDefaults());
  }
}

// Each process gets its own folder under the temp directory, named with its process id, and the
// folder is deleted after each test. SetUp creates only the folder, never the INI file itself.
class PrintIni : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("print_ini_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "MX_PoroEditor.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string FileText() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Binary mode keeps the CR LF pairs exactly as written.
  void WriteText(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  fs::path dir_;
  std::string path_;
};

// The INI file does not exist yet. The read still reports success and p keeps every Sample value,
// so a missing entry is not an error.
TEST_F(PrintIni, NothingStoredLeavesTheSettings) {
  TStringsPrinter p = Sample();
  EXPECT_TRUE(ReadPrintSettings(path_, p));
  EXPECT_EQ(p, Sample());
}

TEST_F(PrintIni, WrittenSettingsReadBackUnderPrinterSection) {
  ASSERT_TRUE(WritePrintSettings(path_, Sample()));
  const std::string text = FileText();
  // [プリンタ] and 設定内容_c in Shift-JIS.
  EXPECT_NE(text.find("[\x83\x76\x83\x8A\x83\x93\x83\x5E]"), std::string::npos);
  EXPECT_NE(text.find("\x90\xDD\x92\xE8\x93\xE0\x97\x65_c="), std::string::npos);
  TStringsPrinter p = TStringsPrinter::MainWindowDefaults();
  std::string error;
  EXPECT_TRUE(ReadPrintSettings(path_, p, &error));
  EXPECT_EQ(p, Sample());
  EXPECT_EQ(error, "");
}

// A damaged stored stream must not stop printing for good: it is reported, the defaults are
// used, and the next successful print stores readable settings again.
TEST_F(PrintIni, UnreadableStoredStreamIsReportedAndReplacedByDefaults) {
  // The stored data entry holds only five bytes, which the reader has to refuse.
  WriteText(
      "[\x83\x76\x83\x8A\x83\x93\x83\x5E]\r\n"
      "\x90\xDD\x92\xE8\x93\xE0\x97\x65_c=1\r\n"
      "\x90\xDD\x92\xE8\x93\xE0\x97\x65_d0=0102030405\r\n");
  TStringsPrinter p = Sample();
  // The file name set before the read must survive the fallback, while every other field takes its
  // main-window default.
  p.SetFileName("doc.txt");
  std::string error;
  EXPECT_FALSE(ReadPrintSettings(path_, p, &error));
  EXPECT_FALSE(error.empty());
  TStringsPrinter expected = TStringsPrinter::MainWindowDefaults();
  expected.SetFileName("doc.txt");
  EXPECT_EQ(p, expected);

  // One setting is changed before writing, so a read into a default-constructed printer that
  // equals p proves the damaged entry was replaced by readable data.
  p.SetColumnCount(2);
  ASSERT_TRUE(WritePrintSettings(path_, p));
  TStringsPrinter q;
  EXPECT_TRUE(ReadPrintSettings(path_, q));
  EXPECT_EQ(q, p);
}

}  // namespace
}  // namespace poro
