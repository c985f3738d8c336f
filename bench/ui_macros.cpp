// Macro benchmarks through the main window on the offscreen platform: a key macro of 10,000
// records played into the middle of a 100 MB document (al_Macro_Excec, events served as in use),
// and ZAD programs in the macro window reading each of 1,000,000 lines with Lines(i) and adding
// 100,000 lines with LineAdd.
#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/mx_form.h"
#include "bench_util.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "macro/key_macro.h"
#include "macro/ui/fm_zad.h"
#include "platform/key_codes.h"
#include "platform/scripted_dialogs.h"

using namespace poro;

namespace {

using poro::bench::Join;
using poro::bench::Load;
using poro::bench::ThreadCpu;
using poro::bench::Wall;

// Thread processor time and wall time of one call, in seconds.
struct TTimes {
  double cpu = 0, wall = 0;
};

template <typename F>
TTimes Time(F&& f) {
  // f runs once, with no repetition, between the two samples of each clock.
  const double c = ThreadCpu(), w = Wall();
  f();
  return {ThreadCpu() - c, Wall() - w};
}

void Report(const char* what, TTimes t, double limit_s, const std::string& check) {
  // OVER compares only the CPU time against the limit; the wall time is printed beside it.
  std::printf("%-62s %8.1f ms CPU, %8.1f ms wall (limit %.0f ms)%s  [%s]  load %.2f\n", what,
              t.cpu * 1e3, t.wall * 1e3, limit_s * 1e3, t.cpu <= limit_s ? "" : "  OVER",
              check.c_str(), Load());
}

// 10,000 records as typing leaves them: a letter (key-down and character), a kanji from the
// input method, a caret move and, every 50 rounds, Enter (key-down and character).
std::vector<TKeyMacroRecord> TypingRecords(std::size_t count) {
  std::vector<TKeyMacroRecord> r;
  // A round adds four records, or five when i % 50 is 49, so 50 rounds give 201. For 10,000
  // records the loop stops at 10,001 after round 2487, and the resize drops that round's Left.
  for (std::size_t i = 0; r.size() < count; ++i) {
    r.push_back({kCnKeyDown, static_cast<std::uint16_t>('A' + i % 26), 0, 0, 0, 0});
    r.push_back({kCnChar, static_cast<std::uint16_t>('a' + i % 26), 0, 0, 0, 0});
    r.push_back({kWmImeChar, 0x93FA, 0, 0, 0, 0});  // 日
    if (i % 50 == 49) {
      r.push_back({kCnKeyDown, VK_RETURN, 0, 0, 0, 0});
      r.push_back({kCnChar, '\r', 0, 0, 0, 0});
    } else {
      r.push_back({kCnKeyDown, VK_LEFT, 0, 0, 0, 0});
    }
  }
  r.resize(count);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("macros through the main window; thread CPU time (limit) and wall time\n");

  {
    // Each part builds its own main window and scripted dialogs, so nothing carries over from one
    // part to the other.
    TScriptedDialogs dialogs;
    Tmx_form form(nullptr, &dialogs);
    form.show();
    const std::string text = Join(bench::MixedRows(2000000, 50, 7));
    TEditorWidget* w = form.ActiveEditorWidget();
    TEditor& e = w->Editor();
    e.Lines().SetTextStr(text);
    w->setFocus();
    // The caret goes to row 1,000,000, the middle of the 2,000,000 rows, so the typing lands
    // there.
    e.SetRow(1000000);
    QApplication::processEvents();
    const std::int64_t rows_before = e.RowCount();
    const std::size_t bytes_before = e.Lines().GetTextStr().size();
    TKeyMacro& macro = form.mx_KeyMacro();
    const std::vector<TKeyMacroRecord> records = TypingRecords(10000);
    std::size_t expected = 0;  // bytes the records type: a line break is CR LF in the text
    // For the 10,000 records: 2,488 rounds keep their letter and input-method character, 3 bytes
    // each, and 49 Enters add 2 bytes each, 7,562 in all.
    for (const TKeyMacroRecord& r : records)
      expected += r.Message == kWmImeChar ? 2
                  : r.Message == kCnChar  ? (r.CharCode == '\r' ? 2 : 1)
                                          : 0;
    // The records go through the text format and back, so playback runs what LoadFromString read;
    // a failed load ends the program with exit code 1.
    if (!macro.LoadFromString(FormatKeyMacro(records))) return 1;
    const TTimes t = Time([&] { form.al_Macro_ExcecExecute(); });
    const std::size_t grown = e.Lines().GetTextStr().size() - bytes_before;
    char check[160];
    std::snprintf(check, sizeof check, "%.0f MB document, %zu bytes typed, %lld rows added",
                  double(bytes_before) / 1e6, grown,
                  static_cast<long long>(e.RowCount() - rows_before));
    Report("key macro: 10,000 records played at row 1,000,000", t, 1.0, check);
    // The bytes typed must match the records' count exactly, or the playback lost or added input.
    if (grown != expected)
      std::printf("   UNEXPECTED: the playback typed %zu bytes, the records %zu\n", grown,
                  expected);
  }

  {
    TScriptedDialogs dialogs;
    Tmx_form form(nullptr, &dialogs);
    form.show();
    std::vector<std::string> rows = bench::MixedRows(1000000, 40, 11);
    form.ActiveEditor()->Lines().SetTextStr(Join(rows));
    form.al_ZADExecute();
    Tfm_ZAD* zad = form.fm_ZAD();
    QApplication::processEvents();
    // Each run puts in a new program, empties the output memo and times one Button1Click.
    auto run = [&](const std::string& program) {
      zad->mx_ZADEditor()->Editor().Lines().SetTextStr(program);
      zad->Memo1()->clear();
      return Time([&] { zad->Button1Click(); });
    };
    // The sum of the row lengths without line breaks, which is the n the first program should
    // print.
    std::size_t expected = 0;
    for (const std::string& r : rows)
      expected += r.size();
    // i runs from 0 to 999999, one Lines(i) call for each of the 1,000,000 lines.
    TTimes t =
        run("var i, n: integer;\r\nbegin\r\n  n := 0;\r\n  for i := 0 to 999999 do\r\n"
            "    n := n + Length(Lines(i));\r\n  Print(IntToStr(n))\r\nend.\r\n");
    const std::string printed = zad->Memo1()->toPlainText().toStdString();
    Report("ZAD: Lines(i) for each of 1,000,000 lines", t, 1.0,
           "printed " + printed + ", expected " + std::to_string(expected));
    if (!dialogs.Texts("message").empty())
      std::printf("   UNEXPECTED message: %s\n", dialogs.Texts("message").back().c_str());

    // The line count before the LineAdd program, so that only the added lines are reported.
    const std::int64_t before = form.ActiveEditor()->Lines().Count();
    t =
        run("var i: integer;\r\nbegin\r\n  for i := 1 to 100000 do\r\n"
            "    LineAdd('added line ' + IntToStr(i))\r\nend.\r\n");
    Report("ZAD: 100,000 LineAdd to a 1,000,000-line document", t, 1.0,
           std::to_string(form.ActiveEditor()->Lines().Count() - before) + " lines added");

    // After al_NewExecute the same program runs again, and the whole line count of the active
    // editor is reported.
    form.al_NewExecute();
    t =
        run("var i: integer;\r\nbegin\r\n  for i := 1 to 100000 do\r\n"
            "    LineAdd('added line ' + IntToStr(i))\r\nend.\r\n");
    Report("ZAD: 100,000 LineAdd to a new document", t, 1.0,
           std::to_string(form.ActiveEditor()->Lines().Count()) + " lines");
    if (!dialogs.Texts("message").empty())
      std::printf("   UNEXPECTED message: %s\n", dialogs.Texts("message").back().c_str());
  }
  return 0;
}
