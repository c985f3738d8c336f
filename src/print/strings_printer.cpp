// The print settings, their stream format and their place in the print INI file.
#include "print/strings_printer.h"

#include <cstring>
#include <optional>

#include "settings/reg_manager.h"

namespace poro {

// "プリンタ" and "設定内容" in Shift-JIS.
const std::string_view kPrintSettingsSection = "\x83\x76\x83\x8A\x83\x93\x83\x5E";
const std::string_view kPrintSettingsIdent = "\x90\xDD\x92\xE8\x93\xE0\x97\x65";

namespace {

// The stream: a signature, then one record per setting (name length, name, kind, value) and a
// record with an empty name at the end. Records of unknown names are skipped, so a later
// version may add settings without making older streams unreadable.
constexpr std::string_view kSignature = "PoroPrint\x01";
// Kind bytes follow each record's name. 'I' is followed by a 4-byte integer with the low byte
// first. 'S' is followed by a 4-byte length, low byte first, and then that many bytes.
constexpr char kInt = 'I';
constexpr char kStr = 'S';
// String records longer than 1 << 20 bytes are rejected.
constexpr std::size_t kMaxStringBytes = 1 << 20;

class Writer {
 public:
  void Int(std::string_view name, std::int32_t v) {
    Name(name, kInt);
    // Negative values are written as their two's-complement bits, low byte first: -1 becomes FF FF
    // FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
      out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void Str(std::string_view name, std::string_view v) {
    Name(name, kStr);
    // The length is written low byte first: 5 gives 05 00 00 00.
    const auto n = static_cast<std::uint32_t>(v.size());
    for (int i = 0; i < 4; ++i)
      out_.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out_.append(v);
  }
  std::string Finish() {
    // The end record is a single zero name-length byte, which Next reads as the end.
    out_.push_back('\0');
    return std::move(out_);
  }

 private:
  void Name(std::string_view name, char kind) {
    // The name's length is stored in one byte ahead of it.
    out_.push_back(static_cast<char>(name.size()));
    out_.append(name);
    out_.push_back(kind);
  }
  std::string out_{kSignature};
};

struct Record {
  std::string_view name;
  char kind = 0;
  std::int32_t number = 0;
  std::string_view text;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {
    // A stream must start with the exact signature bytes, including the final 0x01.
    if (in_.substr(0, kSignature.size()) != kSignature)
      throw EPrintSettingsError("印刷設定の形式が違います");
    pos_ = kSignature.size();
  }
  // The next record; false at the end record.
  bool Next(Record& r) {
    // A zero length byte is the end record; any bytes after it are not read.
    const std::size_t len = Byte();
    if (len == 0) return false;
    r.name = Take(len);
    r.kind = static_cast<char>(Byte());
    if (r.kind == kInt) {
      r.number = static_cast<std::int32_t>(U32());
    } else if (r.kind == kStr) {
      const std::uint32_t n = U32();
      // The length is checked before Take, so an oversized string is rejected without being
      // sliced.
      if (n > kMaxStringBytes) throw EPrintSettingsError("印刷設定の文字列が長すぎます");
      r.text = Take(n);
    } else {
      throw EPrintSettingsError("印刷設定に不明な値の種類があります");
    }
    return true;
  }

 private:
  std::string_view Take(std::size_t n) {
    // Compares the remaining bytes with n instead of computing pos_ + n, so a large n cannot wrap
    // around.
    if (in_.size() - pos_ < n) throw EPrintSettingsError("印刷設定が途中で切れています");
    std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::size_t Byte() { return static_cast<unsigned char>(Take(1)[0]); }
  std::uint32_t U32() {
    std::string_view s = Take(4);
    std::uint32_t v = 0;
    // The bytes are assembled from the last to the first, which makes the first byte the lowest:
    // 05 00 00 00 gives 5.
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    return v;
  }
  std::string_view in_;
  std::size_t pos_ = 0;
};

// Numbers whose value at construction (0) lies below their range keep it when it is what the
// stream holds, so a stream gives back the component it was written from; other values are
// clamped as the setters do.
int KeepZero(std::int32_t v, int lo) {
  // With lo 1, a stored 0 stays 0, -3 becomes 1, and values above kMaxNumber become kMaxNumber.
  if (v == 0) return 0;
  return v < lo ? lo : (v > TStringsPrinter::kMaxNumber ? TStringsPrinter::kMaxNumber : v);
}

template <typename E>
E EnumValue(const Record& r, int count) {
  // An enum value out of range throws rather than being clamped, so the whole stream is rejected.
  if (r.kind != kInt || r.number < 0 || r.number >= count)
    throw EPrintSettingsError("印刷設定の値が不正です (" + std::string(r.name) + ")");
  return static_cast<E>(r.number);
}

std::int32_t IntValue(const Record& r) {
  if (r.kind != kInt)
    throw EPrintSettingsError("印刷設定の値が不正です (" + std::string(r.name) + ")");
  return r.number;
}

std::string StrValue(const Record& r) {
  if (r.kind != kStr)
    throw EPrintSettingsError("印刷設定の値が不正です (" + std::string(r.name) + ")");
  return std::string(r.text);
}

void InitStore(TRegManager& store, const std::string& ini_path) {
  store.SetIniFileName(ini_path);
  // Registers the one stream item, under the section and ident above, that both ReadPrintSettings
  // and WritePrintSettings use.
  store.RegItems().Add("PrintSettings", kPrintSettingsSection, kPrintSettingsIdent, "");
}

}  // namespace

TStringsPrinter TStringsPrinter::MainWindowDefaults() {
  TStringsPrinter p;
  p.SetFirstLineNumber(1);
  p.SetFirstPageNumber(1);
  p.SetStartLine(1);
  p.SetStartPage(2);
  p.SetHeader("%f");
  p.SetHeaderAlign(TStringsPrinterHeaderAlign::haCenter);
  p.SetFooter("%p");
  p.SetFooterAlign(TStringsPrinterHeaderAlign::haCenter);
  p.SetFont(TPrintFontSpec{std::string(kDefaultFontName), 9, 0, 128});
  return p;
}

std::string TStringsPrinter::SaveToStream() const {
  // Every setting is written, including those still at their construction values, so a stream
  // fully describes the settings.
  Writer w;
  w.Int("ColumnCount", column_count_);
  w.Int("ColumnSpace", column_space_);
  w.Str("FileName", file_name_);
  w.Int("FirstLineNumber", first_line_number_);
  w.Int("FirstPageNumber", first_page_number_);
  w.Str("Font.Name", font_.Name);
  w.Int("Font.Size", font_.Size);
  w.Int("Font.Style", font_.Style);
  w.Int("Font.Charset", font_.Charset);
  w.Str("Footer", footer_);
  w.Int("FooterAlign", static_cast<int>(footer_align_));
  w.Str("Header", header_);
  w.Int("HeaderAlign", static_cast<int>(header_align_));
  w.Int("LastLine", last_line_);
  w.Int("LastPage", last_page_);
  w.Int("LineNumber", line_number_ ? 1 : 0);
  w.Int("LineRangeOption", static_cast<int>(line_range_option_));
  w.Int("MarginBottom", margin_bottom_);
  w.Int("MarginLeft", margin_left_);
  w.Int("MarginRight", margin_right_);
  w.Int("MarginTop", margin_top_);
  w.Int("MarginLine", margin_line_);
  w.Int("PageOption", static_cast<int>(page_option_));
  w.Int("RangeOption", static_cast<int>(range_option_));
  w.Int("StartLine", start_line_);
  w.Int("StartPage", start_page_);
  return w.Finish();
}

void TStringsPrinter::LoadFromStream(std::string_view bytes) {
  // The records are applied to a copy, which is assigned only after the end record. A stream that
  // throws partway leaves *this unchanged.
  TStringsPrinter p = *this;  // applied only once the whole stream has been read
  Reader reader(bytes);
  Record r;
  // Records may come in any order, and unknown names are skipped. A name that appears twice ends
  // with its last value.
  while (reader.Next(r)) {
    const std::string_view n = r.name;
    if (n == "ColumnCount")
      p.SetColumnCount(IntValue(r));
    else if (n == "ColumnSpace")
      p.SetColumnSpace(IntValue(r));
    else if (n == "FileName")
      p.SetFileName(StrValue(r));
    else if (n == "FirstLineNumber")
      p.first_line_number_ = KeepZero(IntValue(r), 1);
    else if (n == "FirstPageNumber")
      p.first_page_number_ = KeepZero(IntValue(r), 1);
    else if (n == "Font.Name")
      p.font_.Name = StrValue(r);
    else if (n == "Font.Size")
      p.font_.Size = Clamp(IntValue(r), 1, 400);
    else if (n == "Font.Style")
      p.font_.Style = IntValue(r) & 0x0F;
    else if (n == "Font.Charset")
      p.font_.Charset = Clamp(IntValue(r), 0, 255);
    else if (n == "Footer")
      p.SetFooter(StrValue(r));
    else if (n == "FooterAlign")
      p.SetFooterAlign(EnumValue<TStringsPrinterHeaderAlign>(r, 4));
    else if (n == "Header")
      p.SetHeader(StrValue(r));
    else if (n == "HeaderAlign")
      p.SetHeaderAlign(EnumValue<TStringsPrinterHeaderAlign>(r, 4));
    else if (n == "LastLine")
      p.last_line_ = KeepZero(IntValue(r), 1);
    else if (n == "LastPage")
      p.SetLastPage(IntValue(r));
    else if (n == "LineNumber")
      p.SetLineNumber(EnumValue<int>(r, 2) != 0);
    else if (n == "LineRangeOption")
      p.SetLineRangeOption(EnumValue<TStringsPrinterRangeOption>(r, 2));
    else if (n == "MarginBottom")
      p.SetMarginBottom(IntValue(r));
    else if (n == "MarginLeft")
      p.SetMarginLeft(IntValue(r));
    else if (n == "MarginRight")
      p.SetMarginRight(IntValue(r));
    else if (n == "MarginTop")
      p.SetMarginTop(IntValue(r));
    else if (n == "MarginLine")
      p.SetMarginLine(IntValue(r));
    else if (n == "PageOption")
      p.SetPageOption(EnumValue<TStringsPrinterPageOption>(r, 3));
    else if (n == "RangeOption")
      p.SetRangeOption(EnumValue<TStringsPrinterRangeOption>(r, 2));
    else if (n == "StartLine")
      p.start_line_ = KeepZero(IntValue(r), 1);
    else if (n == "StartPage")
      p.start_page_ = KeepZero(IntValue(r), 1);
  }
  *this = std::move(p);
}

bool ReadPrintSettings(const std::string& ini_path, TStringsPrinter& printer, std::string* error) {
  TRegManager store;
  InitStore(store, ini_path);
  std::string bytes;
  store.Item("PrintSettings").ReadStream(bytes);
  // When there is no stored stream, printer keeps its current settings and the read counts as a
  // success.
  if (bytes.empty()) return true;
  try {
    printer.LoadFromStream(bytes);
    return true;
  } catch (const EPrintSettingsError& e) {
    if (error) *error = e.what();
    // On an unreadable stream every setting returns to the main-window defaults except the file
    // name, which is carried over.
    std::string name = printer.FileName();
    printer = TStringsPrinter::MainWindowDefaults();
    printer.SetFileName(std::move(name));
    return false;
  }
}

bool WritePrintSettings(const std::string& ini_path, const TStringsPrinter& printer) {
  TRegManager store;
  InitStore(store, ini_path);
  // The result is what WriteStream reports for storing the freshly built stream.
  return store.Item("PrintSettings").WriteStream(printer.SaveToStream());
}

}  // namespace poro
