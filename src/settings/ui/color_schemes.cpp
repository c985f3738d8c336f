// The white and black colour schemes and their reserved-word list.
#include "settings/ui/color_schemes.h"

#include <algorithm>

namespace poro {
namespace {

// Folds only ASCII a to z, by subtracting 32 ('a' is 97 and 'A' is 65). Every other byte,
// including '#', '<', '^' and any byte of 0x80 or above, comes back unchanged.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Orders two entries byte by byte after folding, so "BEGIN" sorts before "body" (E before O). A
// shorter prefix sorts first, so "AS" comes before "ASM". Because '^' (94) is above 'Z' (90) while
// '#' and '<' are below 'A', the '#' and '<' entries lead the sorted list and the '^' entries
// trail it.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Upper(x) < Upper(y); });
}

}  // namespace

// The list mixes plain words of several languages with entries led by '#', '^' or '<' and with
// key=value lines. Case folding also interleaves the key=value lines with the words:
// "BracketColorIndex=5" lands before "break", since "BRA" is less than "BRE".
std::vector<std::string> SchemeReserveWords() {
  std::vector<std::string> words = {
      "#define",
      "#elif",
      "#else",
      "#endif",
      "#error",
      "#if",
      "#ifdef",
      "#ifndef",
      "#import",
      "#include",
      "#line",
      "#pragma",
      "#undef",
      "^([Cc][Oo][Nn][Ss][Tt][Rr][Uu][Cc][Tt][Oo][Rr]|[Dd][Ee][Ss][Tt][Rr][Uu][Cc][Tt][Oo][Rr])"
      "[ \\t]+[_a-zA-Z]",
      "^([Pp][Rr][Oo][Cc][Ee][Dd][Uu][Rr][Ee]|[Ff][Uu][Nn][Cc][Tt][Ii][Oo][Nn])[ \\t]+[_a-zA-Z]",
      "^[_a-zA-Z][^\\(=;:]* [_a-zA-Z][_a-zA-Z0-9]*\\([^;]*$",
      "^[_a-zA-Z][^\\(=;:]* operator[^\\(;]+\\([^;]*$",
      "^[_a-zA-Z][^\\(=;:]*::[^\\(;]+\\([^;]*$",
      "^[_a-zA-Z][_a-zA-Z0-9]*[a-z]+[_a-zA-Z0-9]* *\\([^;]*$",
      "^<<<<<<<",
      "^======",
      "^>>>>>>",
      "<",
      "</?[Aa][Dd][Dd][Rr][Ee][Ss][Ss][^>]*>",
      "</?[Bb][Ll][Oo][Cc][Kk][Qq][Uu][Oo][Tt][Ee][^>]*>",
      "</?[Bb][Oo][Dd][Yy][^>]*>",
      "</?[Dd][Ii][Vv][^>]*>",
      "</?[Hh][1-6].*",
      "</?[Hh][1-6][^>]*>",
      "</?[Hh][Ee][Aa][Dd]>",
      "</?[Hh][Rr][^>]*>",
      "</?[Oo][Ll][^>]*>",
      "</?[Pp][^>]*>",
      "</?[Pp][Rr][Ee][^>]*>",
      "</?[Tt][Aa][Bb][Ll][Ee][^>]*>",
      "</?[Tt][Ii][Tt][Ll][Ee].*",
      "</?[Tt][Ii][Tt][Ll][Ee][^>]*>",
      "</?[Uu][Ll][^>]*>",
      "<[^>]+>",
      "<[Ll][Ii]>.*",
      "<LI>",
      ">",
      "BracketColorIndex=5",
      "BracketCount=2",
      "BracketLeft=(*",
      "BracketLeft={",
      "BracketRight=*)",
      "BracketRight=}",
      "Canceler='",
      "Commenter=//",
      "CommenterFirstToken=0",
      "Quotation='",
      "ABSOLUTE",
      "ABSTRACT",
      "AND",
      "ARRAY",
      "AS",
      "ASM",
      "ASSEMBLER",
      "AUTOMATED",
      "BEGIN",
      "body",
      "break",
      "CASE",
      "catch",
      "CDECL",
      "CENTER",
      "CLASS",
      "color",
      "CONST",
      "CONSTRUCTOR",
      "continue",
      "DEFAULT",
      "delete",
      "DESTRUCTOR",
      "DISPID",
      "DISPINTERFACE",
      "DIV",
      "DO",
      "DOWNTO",
      "DYNAMIC",
      "ELSE",
      "END",
      "EXCEPT",
      "EXPORT",
      "EXPORTS",
      "extends",
      "EXTERNAL",
      "FAR",
      "FILE",
      "FINALIZATION",
      "FINALLY",
      "font",
      "FOR",
      "FORWARD",
      "FUNCTION",
      "GOTO",
      "head",
      "height",
      "html",
      "IF",
      "img",
      "IMPLEMENTATION",
      "implements",
      "IN",
      "INDEX",
      "INHERITED",
      "INITIALIZATION",
      "INLINE",
      "INTERFACE",
      "IS",
      "LABEL",
      "LIBRARY",
      "MESSAGE",
      "meta",
      "MOD",
      "NAME",
      "NEAR",
      "new",
      "NIL",
      "NODEFAULT",
      "NOT",
      "OBJECT",
      "OF",
      "OR",
      "OUT",
      "OVERRIDE",
      "PACKED",
      "PASCAL",
      "PRIVATE",
      "PROCEDURE",
      "PROGRAM",
      "PROPERTY",
      "PROTECTED",
      "PUBLIC",
      "PUBLISHED",
      "RAISE",
      "READ",
      "READONLY",
      "RECORD",
      "REGISTER",
      "REPEAT",
      "RESIDENT",
      "RESOURCESTRING",
      "return",
      "SAFECALL",
      "SET",
      "SHL",
      "SHR",
      "size",
      "STDCALL",
      "STORED",
      "STRING",
      "style",
      "super",
      "switch",
      "THEN",
      "this",
      "THREADVAR",
      "title",
      "TO",
      "TRY",
      "TYPE",
      "UNIT",
      "UNTIL",
      "USES",
      "VAR",
      "VIRTUAL",
      "void",
      "WHILE",
      "width",
      "WITH",
      "WRITE",
      "WRITEONLY"};
  // The sort is stable, so any two entries that differ only in letter case keep the order in which
  // they are listed above.
  std::stable_sort(words.begin(), words.end(), LessNoCase);
  return words;
}

// Built once, on the first call, by a function-local static initialised from the lambda. Every
// later call returns the same object, which lives until the program ends.
const TColorScheme& WhiteScheme() {
  static const TColorScheme scheme = [] {
    TColorScheme s;
    s.Color = clWhite;
    s.LeftbarBkColor = clWhite;
    s.LeftbarColor = clGray;
    s.RulerBkColor = clWhite;
    s.RulerColor = clBlack;
    s.RulerMarkColor = clBlue;
    s.EofMarkColor = clGreen;
    s.UnderlineColor = clRed;
    s.MarkColor = clGray;
    // Each kind of text is given as {background, text colour, font styles}, in the field order of
    // TSchemeColor.
    s.Ank = {clWhite, clBlack, {}};
    s.Comment = {clWhite, clTeal, {fsBold}};
    s.DBCS = {clWhite, clBlack, {}};
    // In both schemes Hit alone keeps the background clNone, which is also the default of every
    // TSchemeColor field.
    s.Hit = {clNone, clRed, {}};
    s.Int = {clWhite, clBlack, {}};
    s.Mail = {clWhite, clBlue, {fsUnderline}};
    s.Reserve = {clWhite, clNavy, {fsBold}};
    s.Select = {clNavy, clWhite, {}};
    s.Str = {clWhite, clPurple, {fsBold}};
    s.Symbol = {clWhite, clBlack, {}};
    s.Url = {clWhite, clBlue, {fsUnderline}};
    s.Bracket = {clWhite, clTeal, {fsBold}};
    s.ReserveWordList = SchemeReserveWords();
    // The empty string is inserted after the sort, so it stays first. The white list therefore has
    // one entry more than the black one. The preview highlighter skips empty entries, so this
    // entry changes nothing there.
    s.ReserveWordList.insert(s.ReserveWordList.begin(), std::string());
    return s;
  }();
  return scheme;
}

// Built lazily, exactly as the white scheme is, but its reserved-word list keeps the sorted list
// unchanged, with no empty head.
const TColorScheme& BlackScheme() {
  static const TColorScheme scheme = [] {
    TColorScheme s;
    s.Color = clBlack;
    s.LeftbarBkColor = clBlack;
    s.LeftbarColor = clSilver;
    s.RulerBkColor = clBlack;
    s.RulerColor = clWhite;
    s.RulerMarkColor = clYellow;
    s.EofMarkColor = clLime;
    s.UnderlineColor = clYellow;
    s.MarkColor = clGray;
    s.Ank = {clBlack, clWhite, {}};
    s.Comment = {clBlack, clLime, {fsBold}};
    s.DBCS = {clBlack, clWhite, {}};
    s.Hit = {clNone, clRed, {}};
    s.Int = {clBlack, clWhite, {}};
    s.Mail = {clBlack, clBlue, {fsUnderline}};
    s.Reserve = {clBlack, clAqua, {fsBold}};
    s.Select = {clBlue, clLime, {}};
    s.Str = {clBlack, clRed, {}};
    s.Symbol = {clBlack, clWhite, {}};
    s.Url = {clBlack, clBlue, {fsUnderline}};
    s.Bracket = {clBlack, clLime, {fsBold}};
    s.ReserveWordList = SchemeReserveWords();
    return s;
  }();
  return scheme;
}

// Any other index, such as -1 or 2, gives null, so a caller must check the pointer before applying
// a scheme.
const TColorScheme* SchemeByIndex(int index) {
  if (index == 0) return &WhiteScheme();
  if (index == 1) return &BlackScheme();
  return nullptr;
}

}  // namespace poro
