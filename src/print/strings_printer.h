#pragma once
// The print settings of a document (TStringsPrinter): margins, font, header and footer, line
// numbers, columns and ranges, with their clamps, and the settings stream stored in the
// print INI file.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace poro {

enum class TStringsPrinterHeaderAlign { haNone, haLeft, haCenter, haRight };
enum class TStringsPrinterRangeOption { roWhole, roLimited };
enum class TStringsPrinterPageOption { poBoth, poOdd, poEven };

// The font of the printed text, line numbers, header and footer. The name is kept as stored
// (Shift-JIS); a name that is not installed is replaced by a similar font when printing.
struct TPrintFontSpec {
  std::string Name;
  int Size = 9;       // points
  int Style = 0;      // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  int Charset = 128;  // Shift-JIS
  bool operator==(const TPrintFontSpec&) const = default;
};

// A stored settings stream that cannot be read.
class EPrintSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStringsPrinter {
 public:
  static constexpr int kMaxNumber = 999999;
  static constexpr int kMaxMillimetres = 100;

  // The values a freshly made component has (several are outside their range and are only
  // reached again through Assign or a stream).
  TStringsPrinter() = default;

  // The component as the main window makes it: header "%f" and footer "%p" centred, lines and
  // pages numbered from 1, font "ＭＳ Ｐゴシック" 9 points.
  static constexpr std::string_view kDefaultFontName =
      "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
  static TStringsPrinter MainWindowDefaults();

  int ColumnCount() const { return column_count_; }
  void SetColumnCount(int v) { column_count_ = Clamp(v, 1, 3); }
  int ColumnSpace() const { return column_space_; }
  void SetColumnSpace(int v) { column_space_ = Clamp(v, 0, kMaxMillimetres); }
  // The document name for "%f" and "%F", in Shift-JIS.
  const std::string& FileName() const { return file_name_; }
  void SetFileName(std::string v) { file_name_ = std::move(v); }
  int FirstLineNumber() const { return first_line_number_; }
  void SetFirstLineNumber(int v) { first_line_number_ = Clamp(v, 1, kMaxNumber); }
  int FirstPageNumber() const { return first_page_number_; }
  void SetFirstPageNumber(int v) { first_page_number_ = Clamp(v, 1, kMaxNumber); }
  const TPrintFontSpec& Font() const { return font_; }
  void SetFont(TPrintFontSpec v) { font_ = std::move(v); }
  // Header and footer texts with macros, in Shift-JIS.
  const std::string& Footer() const { return footer_; }
  void SetFooter(std::string v) { footer_ = std::move(v); }
  TStringsPrinterHeaderAlign FooterAlign() const { return footer_align_; }
  void SetFooterAlign(TStringsPrinterHeaderAlign v) { footer_align_ = v; }
  const std::string& Header() const { return header_; }
  void SetHeader(std::string v) { header_ = std::move(v); }
  TStringsPrinterHeaderAlign HeaderAlign() const { return header_align_; }
  void SetHeaderAlign(TStringsPrinterHeaderAlign v) { header_align_ = v; }
  int LastLine() const { return last_line_; }
  void SetLastLine(int v) { last_line_ = Clamp(v, 1, kMaxNumber); }
  int LastPage() const { return last_page_; }
  void SetLastPage(int v) { last_page_ = Clamp(v, 1, kMaxNumber); }
  bool LineNumber() const { return line_number_; }
  void SetLineNumber(bool v) { line_number_ = v; }
  TStringsPrinterRangeOption LineRangeOption() const { return line_range_option_; }
  void SetLineRangeOption(TStringsPrinterRangeOption v) { line_range_option_ = v; }
  int MarginBottom() const { return margin_bottom_; }
  void SetMarginBottom(int v) { margin_bottom_ = Clamp(v, 0, kMaxMillimetres); }
  int MarginLeft() const { return margin_left_; }
  void SetMarginLeft(int v) { margin_left_ = Clamp(v, 0, kMaxMillimetres); }
  int MarginRight() const { return margin_right_; }
  void SetMarginRight(int v) { margin_right_ = Clamp(v, 0, kMaxMillimetres); }
  int MarginTop() const { return margin_top_; }
  void SetMarginTop(int v) { margin_top_ = Clamp(v, 0, kMaxMillimetres); }
  // Extra space below every printed row.
  int MarginLine() const { return margin_line_; }
  void SetMarginLine(int v) { margin_line_ = Clamp(v, 0, kMaxMillimetres); }
  TStringsPrinterPageOption PageOption() const { return page_option_; }
  void SetPageOption(TStringsPrinterPageOption v) { page_option_ = v; }
  TStringsPrinterRangeOption RangeOption() const { return range_option_; }
  void SetRangeOption(TStringsPrinterRangeOption v) { range_option_ = v; }
  int StartLine() const { return start_line_; }
  void SetStartLine(int v) { start_line_ = Clamp(v, 1, kMaxNumber); }
  int StartPage() const { return start_page_; }
  void SetStartPage(int v) { start_page_ = Clamp(v, 1, kMaxNumber); }

  // Copies every setting (the copy is the whole state: there are no counters here).
  void Assign(const TStringsPrinter& source) { *this = source; }
  bool operator==(const TStringsPrinter&) const = default;

  // The settings as a stream of bytes, and back. LoadFromStream throws EPrintSettingsError
  // when the stream is damaged, cut short or of an unknown kind, and then changes nothing.
  // Values outside their range are clamped as the setters do.
  std::string SaveToStream() const;
  void LoadFromStream(std::string_view bytes);

 private:
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

  int column_count_ = 1;
  int column_space_ = 4;
  std::string file_name_;
  int first_line_number_ = 0;
  int first_page_number_ = 0;
  TPrintFontSpec font_;
  std::string footer_;
  TStringsPrinterHeaderAlign footer_align_ = TStringsPrinterHeaderAlign::haNone;
  std::string header_;
  TStringsPrinterHeaderAlign header_align_ = TStringsPrinterHeaderAlign::haNone;
  int last_line_ = 0;
  int last_page_ = kMaxNumber;
  bool line_number_ = false;
  TStringsPrinterRangeOption line_range_option_ = TStringsPrinterRangeOption::roWhole;
  int margin_bottom_ = 0;
  int margin_left_ = 0;
  int margin_right_ = 0;
  int margin_top_ = 0;
  int margin_line_ = 0;
  TStringsPrinterPageOption page_option_ = TStringsPrinterPageOption::poBoth;
  TStringsPrinterRangeOption range_option_ = TStringsPrinterRangeOption::roWhole;
  int start_line_ = 0;
  int start_page_ = 0;
};

// Where the main window keeps the print settings: the print INI file, section "プリンタ",
// ident "設定内容" (both in Shift-JIS), as a hexadecimal stream.
extern const std::string_view kPrintSettingsSection;
extern const std::string_view kPrintSettingsIdent;

// Reads the stored settings into printer. Nothing stored: printer is unchanged and the result
// is true. A stored stream that cannot be read: printer is reset to the main window's defaults
// (keeping its FileName), error (when given) receives the reason, and the result is false.
bool ReadPrintSettings(const std::string& ini_path, TStringsPrinter& printer,
                       std::string* error = nullptr);
// Stores the settings; false when the file could not be written.
bool WritePrintSettings(const std::string& ini_path, const TStringsPrinter& printer);

}  // namespace poro
