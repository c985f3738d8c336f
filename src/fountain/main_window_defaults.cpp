// The main window's default colouring: reserved words, recognisers, bracket and colours.
#include "fountain/main_window_defaults.h"

#include "fountain/editor_fountain.h"

namespace poro {

const std::vector<std::string>& MainWindowReserveWords() {
  // The function-local static is built once, on the first call, and every caller shares the same
  // vector. It mixes plain words, name=value entries and patterns; all of them go into the
  // reserved word list as plain strings.
  static const std::vector<std::string> words = {
      "#define", "#elif", "#else", "#endif", "#error", "#if", "#ifdef", "#ifndef", "#import",
      "#include", "#line", "#pragma", "#undef", "<", "<LI>", ">", "ABSOLUTE", "ABSTRACT", "AND",
      "ARRAY", "AS", "ASM", "ASSEMBLER", "AUTOMATED", "BEGIN", "body", "break", "CASE", "catch",
      "CDECL", "center", "CLASS", "CONST", "CONSTRUCTOR", "continue", "DEFAULT", "delete",
      "DESTRUCTOR", "DISPID", "DISPINTERFACE", "DIV", "DO", "DOWNTO", "DYNAMIC", "ELSE", "END",
      "EXCEPT", "EXPORT", "EXPORTS", "extends", "EXTERNAL", "FAR", "FILE", "FINALIZATION",
      "FINALLY", "font", "FOR", "FORWARD", "FUNCTION", "GOTO", "head", "height", "href", "html",
      "IF", "img", "IMPLEMENTATION", "implements", "IN", "INDEX", "INHERITED", "INITIALIZATION",
      "INLINE", "INTERFACE", "IS", "LABEL", "LIBRARY", "MESSAGE", "meta", "MOD", "mod's", "NAME",
      "NEAR", "new", "NIL", "NODEFAULT", "NOT", "OBJECT", "OF", "OR", "OUT", "OVERRIDE", "PACKED",
      "PASCAL", "PRIVATE", "PROCEDURE", "PROGRAM", "PROPERTY", "PROTECTED", "PUBLIC", "PUBLISHED",
      "RAISE", "READ", "READONLY", "RECORD", "REGISTER", "REPEAT", "RESIDENT", "RESOURCESTRING",
      "return", "SAFECALL", "SET", "SHL", "SHR", "size", "STDCALL", "STORED", "STRING", "switch",
      "THEN", "THREADVAR", "title", "TO", "TRY", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "VIRTUAL",
      "void", "WHILE", "width", "WITH", "WRITE", "WRITEONLY",
      // name=value entries
      "BracketColorIndex=5", "BracketCount=2", "BracketLeft=(*", "BracketLeft={", "BracketRight=*)",
      "BracketRight=}", "Canceler='", "Commenter=//", "CommenterFirstToken=0", "Quotation='",
      // patterns: routine headings, merge markers, HTML tags
      R"(^([Cc][Oo][Nn][Ss][Tt][Rr][Uu][Cc][Tt][Oo][Rr]|[Dd][Ee][Ss][Tt][Rr][Uu][Cc][Tt][Oo][Rr])[ \t]+[_a-zA-Z])",
      R"(^([Pp][Rr][Oo][Cc][Ee][Dd][Uu][Rr][Ee]|[Ff][Uu][Nn][Cc][Tt][Ii][Oo][Nn])[ \t]+[_a-zA-Z])",
      R"(^[_a-zA-Z][^\(=;:]* [_a-zA-Z][_a-zA-Z0-9]*\([^;]*$)",
      R"(^[_a-zA-Z][^\(=;:]* operator[^\(;]+\([^;]*$)", R"(^[_a-zA-Z][^\(=;:]*::[^\(;]+\([^;]*$)",
      R"(^[_a-zA-Z][_a-zA-Z0-9]*[a-z]+[_a-zA-Z0-9]* *\([^;]*$)", "^<<<<<<<", "^======", "^>>>>>>",
      "</?[Aa][Dd][Dd][Rr][Ee][Ss][Ss][^>]*>", "</?[Bb][Ll][Oo][Cc][Kk][Qq][Uu][Oo][Tt][Ee][^>]*>",
      "</?[Bb][Oo][Dd][Yy][^>]*>", "</?[Dd][Ii][Vv][^>]*>", "</?[Hh][1-6].*", "</?[Hh][1-6][^>]*>",
      "</?[Hh][Ee][Aa][Dd]>", "</?[Hh][Rr][^>]*>", "</?[Oo][Ll][^>]*>", "</?[Pp][^>]*>",
      "</?[Pp][Rr][Ee][^>]*>", "</?[Tt][Aa][Bb][Ll][Ee][^>]*>", "</?[Tt][Ii][Tt][Ll][Ee].*",
      "</?[Tt][Ii][Tt][Ll][Ee][^>]*>", "</?[Uu][Ll][^>]*>", "<[^>]+>", "<[Ll][Ii]>.*"};
  return words;
}

void SetMainWindowDefaults(TEditorFountain& fountain) {
  // Every setter below reports to the fountain's listener list, and this scope on that list spans
  // all of them.
  TUpdateScope<TNotifyEventList> update(fountain.NotifyEventList());
  fountain.Commenter = "//";
  fountain.ControlCode = true;
  fountain.HexPrefix = "$";
  fountain.Mail = true;
  fountain.Quotation = "\"";
  fountain.Url = true;

  // This collection has no owner and no OnChange, so building it notifies nobody. SetBrackets then
  // copies it into the fountain's own collection, whose item colours are hooked to the listeners.
  TFountainBracketCollection brackets(nullptr);
  // The collection is empty here, so Add cannot reach the 14-item limit and throw.
  TFountainBracketItem& item = brackets.Add();
  item.LeftBracket = "/*";
  item.RightBracket = "*/";
  item.ItemColor().SetColor(clTeal);
  item.ItemColor().SetBkColor(clWhite);
  // {fsBold} builds a style set with only bit 0 set.
  item.ItemColor().SetStyle({fsBold});
  fountain.SetBrackets(brackets);

  // Row holds a reference to a colour, so the loop below edits the fountain's own colour objects
  // in place.
  struct Row {
    TFountainColor& color;
    TColor text, back;
    TFontStyles style;
  };
  TEditorColors& c = fountain.Colors();
  const Row rows[] = {
      {c.Ank(), clBlack, clWhite, {}},
      {c.Comment(), clTeal, clWhite, {fsBold}},
      {c.DBCS(), clWindowText, clWindow, {}},
      {c.Hit(), clRed, clNone, {}},
      {c.Int(), clWindowText, clWindow, {}},
      {c.Mail(), clBlue, clWhite, {}},
      {fountain.Reserve(), clNavy, clWhite, {fsBold}},
      {c.Select(), clWhite, clNavy, {}},
      {c.Str(), clPurple, clWhite, {fsBold}},
      {c.Symbol(), clBlack, clWhite, {}},
      {c.Url(), clBlue, clWhite, {}},
  };
  // Each setter notifies only when its value differs, so each row causes between zero and three
  // notifications.
  for (const Row& r : rows) {
    r.color.SetColor(r.text);
    r.color.SetBkColor(r.back);
    r.color.SetStyle(r.style);
  }

  // The list is built apart and handed to the setter, which copies it and notifies; filling
  // ReserveWordList() directly would notify nobody.
  TSortedStringList words;
  // The order of the words does not matter here, because the sorted list orders them.
  words.Assign(MainWindowReserveWords());
  fountain.SetReserveWordList(words);
}

}  // namespace poro
