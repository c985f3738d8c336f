// The ZAD host routines over the open documents: Print, PageActive, LineSet, LineAdd, DelStr,
// Lines, Sqrt and the objects ForeColor, BackColor, Col and Row.
#include "workspace/zad_bindings.h"

#include <cmath>

#include "editor/editor.h"
#include "macro/dazu_davore.h"
#include "text/dbcs.h"

namespace poro {

// Maps the host's error codes to the messages the script engine shows; any other code gives an
// empty message.
std::string ZadHostErrorMessage(int code) {
  switch (code) {
    case kZadInternalError:
      return "ユーザー定義手続き/関数の内部エラーです。";
    case kZadBadPage:
      return "PageActive手続きで無効なぽろエディタページインデックスが指定されたました";
    case kZadBadLine:
      return "LineSet手続きで無効な行が指定されました";
    case kZadBadRow:
      return "Rowプロパティは1以上を設定してください";
  }
  return {};
}

// Gives the text that DelStr reports at the caret: at most `count` bytes from the byte under
// `col`, never cutting a double-byte character. Example: on "aあb" from column 0, a count of 3
// gives "aあ" and a count of 2 gives "a", because the two bytes of あ would pass the limit. A bad
// row, a negative column or a count of zero or less gives empty text.
std::string ZadDelStrText(const TEditor& editor, std::int64_t row, std::int64_t col,
                          std::int64_t count) {
  // Only these inputs are checked here; a column past the row's cells is handled later by the byte
  // bound.
  if (row < 0 || row >= editor.RowCount() || count <= 0 || col < 0) return {};
  const std::string_view text = editor.GetRowView(row);
  const std::string map = editor.GetCellMap(text);
  // The byte under the column: every cell is a byte but the fill after a tab; a column on the
  // second cell of a double-byte character means that character.
  std::int64_t byte = 0;
  // Counts the cells left of the column that stand for bytes, so a tab adds one and its fill adds
  // none.
  for (std::int64_t c = 0; c < col && c < static_cast<std::int64_t>(map.size()); ++c)
    if (map[static_cast<std::size_t>(c)] != kCellTabFill) ++byte;
  if (col < static_cast<std::int64_t>(map.size()) &&
      map[static_cast<std::size_t>(col)] == kCellTabFill && byte > 0)
    --byte;  // inside a tab's fill: the tab itself
  // A trail cell was counted as the second byte, so stepping back lands on the lead byte.
  if (col < static_cast<std::int64_t>(map.size()) &&
      map[static_cast<std::size_t>(col)] == kCellTrail && byte > 0)
    --byte;
  const auto size = static_cast<std::int64_t>(text.size());
  // A column past the end of the text yields nothing.
  if (byte >= size) return {};
  std::int64_t end = byte;
  while (end < size) {
    // A lead byte in the last position has no partner and counts as one byte.
    const std::int64_t step =
        IsLeadByte(text[static_cast<std::size_t>(end)]) && end + 1 < size ? 2 : 1;
    if (end + step - byte > count) break;
    end += step;
  }
  return std::string(
      text.substr(static_cast<std::size_t>(byte), static_cast<std::size_t>(end - byte)));
}

// Each routine's Index is the case number its handler switches on; procedures, string functions,
// real functions and integer objects each number from 1 on their own.
void BindZadHost(TDazuDavore& zad, TZadDocuments& docs) {
  for (const char* line :
       {"procedure Print(S:String);Index 1;", "procedure PageActive(Indx:Integer);Index 2;",
        "procedure LineSet(Indx:Integer;Value:string);Index 3;",
        "procedure LineAdd(Value:string);Index 4;", "procedure DelStr(Count:Integer);Index 5;",
        "function Lines(Indx:Integer):string;Index 1;"})
    zad.DeclarePrototype.emplace_back(line);
  // The third argument matches the case in IntObjParam below: 1 ForeColor, 2 BackColor, 3 Col, 4
  // Row.
  zad.DefineIntegerObject("ForeColor", false, 1, 0);
  zad.DefineIntegerObject("BackColor", false, 2, 0);
  zad.DefineIntegerObject("Col", false, 3, 0);
  zad.DefineIntegerObject("Row", false, 4, 0);

  zad.ProcParam = [&docs](const std::string&, int32_t index, const TZadArguments& a, int& err) {
    // Missing arguments make `at` throw, and that is reported as an internal error rather than
    // escaping into the engine.
    try {
      switch (index) {
        case 1:
          docs.Print(a.at(0).StrValue);
          return;
        case 2: {
          const int64_t i = a.at(0).IntValue;
          // Too large an index is a bad page, while a negative one gets the generic internal
          // error.
          if (i >= docs.PageCount()) {
            err = kZadBadPage;
            return;
          }
          if (i < 0) {
            err = kZadInternalError;
            return;
          }
          docs.ActivatePage(static_cast<int>(i));
          return;
        }
        case 3: {
          TEditor* e = docs.ActiveEditor();
          const int64_t i = a.at(0).IntValue;
          // With no active editor this also reports a bad line.
          if (!e || i < 0 || i >= e->Lines().Count()) {
            err = kZadBadLine;
            return;
          }
          e->Lines().Put(i, a.at(1).StrValue);
          return;
        }
        case 4: {
          TEditor* e = docs.ActiveEditor();
          if (!e) {
            err = kZadInternalError;
            return;
          }
          e->Lines().Add(a.at(0).StrValue);
          return;
        }
        case 5: {
          TEditor* e = docs.ActiveEditor();
          if (!e) {
            err = kZadInternalError;
            return;
          }
          // The text is only passed to ShowText; nothing in this handler removes it from the row.
          docs.ShowText(ZadDelStrText(*e, e->Row(), e->Col(), a.at(0).IntValue));
          return;
        }
        default:
          err = kZadInternalError;
      }
    } catch (const std::exception&) {
      err = kZadInternalError;
    }
  };
  zad.StrFuncParam = [&docs](const std::string&, int32_t index, const TZadArguments& a, int& err,
                             std::string& result) {
    if (index != 1) {
      err = kZadInternalError;
      return;
    }
    TEditor* e = docs.ActiveEditor();
    const int64_t i = a.at(0).IntValue;
    // An out-of-range line leaves `result` unchanged and sets no error.
    if (e && i >= 0 && i < e->Lines().Count()) result = e->Lines().Get(i);
  };
  // Sqrt is put at the front, ahead of the prototypes added above.
  zad.DeclarePrototype.insert(zad.DeclarePrototype.begin(),
                              "function Sqrt(Var: Real): Real;Index 1;");
  zad.RealFuncParam = [](const std::string&, int32_t index, const TZadArguments& a, int&,
                         double& result) {
    if (index == 1) result = std::sqrt(a.at(0).RealValue);
  };
  zad.ErrorProc = [](int code, std::string& message) { message = ZadHostErrorMessage(code); };
  zad.IntObjParam = [&docs](const std::string&, int32_t index, uint8_t mode, int& err,
                            int64_t& value) {
    // Mode 0 reads the object and mode 1 writes it; any other mode is ignored.
    if (mode > 1) return;
    const bool set = mode == 1;
    TEditor* e = docs.ActiveEditor();
    switch (index) {
      case 1:
        if (set)
          docs.SetForeColor(value);
        else
          value = docs.ForeColor();
        return;
      case 2:
        if (set)
          docs.SetBackColor(value);
        else
          value = docs.BackColor();
        return;
      case 3:
        if (!e) {
          err = kZadInternalError;
        } else if (set) {
          // A negative column is clamped to 0.
          e->SetCol(value < 0 ? 0 : value);
        } else {
          value = e->Col();
        }
        return;
      case 4:
        // Row counts from 1 for scripts and from 0 in the editor, so Row 1 is editor row 0. The
        // range check comes first, so setting Row to 0 reports a bad row even with no editor.
        if (set && value < 1) {
          err = kZadBadRow;
        } else if (!e) {
          err = kZadInternalError;
        } else if (set) {
          e->SetRow(value - 1);
        } else {
          value = e->Row() + 1;
        }
        return;
      default:
        err = kZadInternalError;
    }
  };
  // No string objects are defined, so requests for them do nothing.
  zad.StrObjParam = [](const std::string&, int32_t, uint8_t, int&, std::string&) {};
}

}  // namespace poro
