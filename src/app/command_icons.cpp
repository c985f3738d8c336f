// Our own command images, drawn as SVG on a 16 by 16 grid, and the theme lookup before them.
#include "app/command_icons.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <map>
#include <string>

namespace poro {
namespace {

// A sheet of paper with a folded corner, the base of the document images.
constexpr std::string_view kPaper =
    R"(<path d="M3 1.5h7l3 3v10H3z" fill="#fdfdfd" stroke="#5c6670"/>)"
    R"(<path d="M10 1.5v3h3" fill="#e3e6ea" stroke="#5c6670"/>)";
// Body of "save": a rounded square almost filling the 16 by 16 grid, with two lighter rectangles
// on it. "save_as" adds a path on top of it, and "save_all" reuses it shifted by translate(-1 3)
// and scaled by 0.8 in front of a second square.
constexpr std::string_view kDisk =
    R"(<rect x="1.5" y="1.5" width="13" height="13" rx="1" fill="#3b6fb6" stroke="#23466f"/>)"
    R"(<rect x="4" y="2" width="8" height="5" fill="#f4f6f8"/>)"
    R"(<rect x="4" y="10" width="8" height="4" fill="#cfd6de"/>)";
// Three grey strokes at y 7, 9 and 11; the last one is shorter. They are laid over kPaper to make
// the "app" image.
constexpr std::string_view kLines = R"(<path d="M5 7h6M5 9h6M5 11h4" stroke="#8a949e"/>)";

// Builds one SVG text element. The text goes in without escaping, so a caller that needs a markup
// character passes it already escaped, as "quote_copy" does with "&gt;". Every caller shown keeps
// the default bold.
std::string Text(std::string_view text, int x, int y, int size, std::string_view color,
                 bool bold = true) {
  // Example: Text("A", 1, 13, 13, "#23466f") gives <text x="1" y="13" font-family="sans-serif"
  // font-size="13" font-weight="bold" fill="#23466f">A</text>.
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" font-family=\"sans-serif\" font-size=\"" + std::to_string(size) + "\"" +
         (bold ? " font-weight=\"bold\"" : "") + " fill=\"" + std::string(color) + "\">" +
         std::string(text) + "</text>";
}

// Returns the SVG elements of a named image without the enclosing svg element, or an empty string
// for a name it does not know. OwnCommandIcon reads that empty result as "no such image".
std::string Body(std::string_view name) {
  // The string_view constants are copied into std::string so they can be joined with + while the
  // table is built. Because the table is static, only the first call's copies end up in it.
  const std::string paper(kPaper), disk(kDisk), lines(kLines);
  // Keys are views of string literals, which last for the whole program, and find compares
  // contents, so any caller's view of an equal name matches. All coordinates are on the 16 by 16
  // grid that OwnCommandIcon's viewBox declares. Shared pieces are combined: kPaper lies under
  // "new", "break", "grep", "grep_jump", "line_numbers" and "app".
  static const std::map<std::string_view, std::string> kBodies = {
      {"new", paper + R"(<path d="M11.5 9v5M9 11.5h5" stroke="#2e8b2e" stroke-width="1.6"/>)"},
      {"open", R"(<path d="M1.5 3.5h5l1 1.5h6v8.5h-12z" fill="#e9b949" stroke="#8a6a12"/>)"
               R"(<path d="M1.5 13.5l2.5-6h11l-2.5 6z" fill="#f5d37a" stroke="#8a6a12"/>)"},
      {"save", disk},
      {"save_all", R"(<rect x="4.5" y="0.5" width="11" height="11" rx="1" fill="#7fa3d4" )"
                   R"(stroke="#23466f"/>)" +
                       std::string("<g transform=\"translate(-1 3) scale(0.8)\">") + disk + "</g>"},
      {"save_as", disk + R"(<path d="M8 15l1-3 5-5 2 2-5 5z" fill="#f0c674" stroke="#7a5a12"/>)"},
      {"print", R"(<rect x="4.5" y="1.5" width="7" height="5" fill="#fff" stroke="#5c6670"/>)"
                R"(<rect x="1.5" y="6.5" width="13" height="6" rx="1" fill="#9aa4ae" )"
                R"(stroke="#4a535c"/><rect x="4.5" y="10.5" width="7" height="4.5" fill="#fff" )"
                R"(stroke="#5c6670"/>)"},
      {"close_all", R"(<path d="M2 3.5h8v10H2z" fill="#eee" stroke="#5c6670"/>)"
                    R"(<path d="M5 1.5h8v10" fill="none" stroke="#5c6670"/>)"
                    R"(<path d="M8.5 8.5l6 6m0-6l-6 6" stroke="#c4302b" stroke-width="1.8"/>)"},
      {"exit", R"(<path d="M2.5 1.5h7v13h-7z" fill="#e3e6ea" stroke="#5c6670"/>)"
               R"(<path d="M7 8h8m-3-3l3 3-3 3" fill="none" stroke="#c4302b" )"
               R"(stroke-width="1.6"/>)"},
      {"undo", R"(<path d="M4 6h6a4 4 0 010 8H7" fill="none" stroke="#3b6fb6" )"
               R"(stroke-width="2"/><path d="M1 6l4-4v8z" fill="#3b6fb6"/>)"},
      {"cut", R"(<circle cx="4.5" cy="12" r="2.5" fill="none" stroke="#333" stroke-width="1.4"/>)"
              R"(<circle cx="11.5" cy="12" r="2.5" fill="none" stroke="#333" )"
              R"(stroke-width="1.4"/><path d="M6 10L12 1M10 10L4 1" stroke="#6b7580" )"
              R"(stroke-width="1.4"/>)"},
      {"copy", R"(<path d="M1.5 1.5h7v9h-7z" fill="#fdfdfd" stroke="#5c6670"/>)"
               R"(<path d="M6.5 5.5h8v9h-8z" fill="#fdfdfd" stroke="#5c6670"/>)"},
      {"quote_copy", R"(<path d="M6.5 5.5h8v9h-8z" fill="#fdfdfd" stroke="#5c6670"/>)" +
                         Text("&gt;", 1, 10, 11, "#c4302b") +
                         R"(<path d="M8 8h5M8 10h5M8 12h4" stroke="#8a949e"/>)"},
      {"paste", R"(<rect x="1.5" y="2.5" width="10" height="12" rx="1" fill="#c8a26a" )"
                R"(stroke="#6e5325"/><rect x="4" y="1" width="5" height="3" fill="#9aa4ae"/>)"
                R"(<path d="M6.5 6.5h8v8h-8z" fill="#fdfdfd" stroke="#5c6670"/>)"},
      {"break", paper + R"(<path d="M5 6h6v4H6" fill="none" stroke="#3b6fb6" )"
                        R"(stroke-width="1.4"/><path d="M4 10l3-2.2v4.4z" fill="#3b6fb6"/>)"},
      {"upper", Text("A", 1, 13, 13, "#23466f") + Text("B", 8, 13, 10, "#23466f")},
      {"lower", Text("a", 1, 13, 13, "#23466f") + Text("b", 8, 13, 10, "#23466f")},
      {"indent", R"(<path d="M7 3h8M7 6.5h8M7 10h8M2 13.5h13" stroke="#5c6670"/>)"
                 R"(<path d="M1 4l4 2.5L1 9z" fill="#3b6fb6"/>)"},
      {"unindent", R"(<path d="M7 3h8M7 6.5h8M7 10h8M2 13.5h13" stroke="#5c6670"/>)"
                   R"(<path d="M5 4L1 6.5 5 9z" fill="#3b6fb6"/>)"},
      {"wrap", R"(<path d="M1 3h14M1 13h5" stroke="#5c6670"/><path d="M1 8h11a2.5 2.5 0 010 5H9")"
               R"( fill="none" stroke="#3b6fb6" stroke-width="1.4"/><path d="M7 13l3-2v4z" )"
               R"(fill="#3b6fb6"/>)"},
      {"box", R"(<rect x="2.5" y="3.5" width="11" height="9" fill="#cfe0f5" stroke="#3b6fb6" )"
              R"(stroke-dasharray="2 1"/>)"},
      {"grep", paper + R"(<circle cx="7" cy="9" r="3" fill="#fff" stroke="#23466f" )"
                       R"(stroke-width="1.4"/><path d="M9 11l4 4" stroke="#23466f" )"
                       R"(stroke-width="2"/>)"},
      {"grep_jump", paper + R"(<path d="M4 10h6m-2.5-3l3 3-3 3" fill="none" stroke="#2e8b2e" )"
                            R"(stroke-width="1.6"/>)"},
      {"split", R"(<rect x="1.5" y="1.5" width="13" height="13" fill="#fdfdfd" stroke="#5c6670"/>)"
                R"(<rect x="1.5" y="7" width="13" height="2" fill="#9aa4ae"/>)"
                R"(<path d="M3.5 4h8M3.5 11.5h8" stroke="#8a949e"/>)"},
      {"transparent", R"(<rect x="1.5" y="1.5" width="9" height="9" fill="#3b6fb6" )"
                      R"(stroke="#23466f"/><rect x="5.5" y="5.5" width="9" height="9" )"
                      R"(fill="#e9b949" fill-opacity="0.55" stroke="#8a6a12"/>)"},
      {"line_numbers", paper + Text("1", 4, 9, 6, "#3b6fb6") + Text("2", 4, 14, 6, "#3b6fb6") +
                           R"(<path d="M8 7h3M8 12h3" stroke="#8a949e"/>)"},
      {"underline", Text("U", 3, 11, 11, "#23466f") +
                        R"(<path d="M2 13.5h12" stroke="#c4302b" stroke-width="1.5"/>)"},
      {"file_list", R"(<path d="M1.5 2.5h13v12h-13z" fill="#fdfdfd" stroke="#5c6670"/>)"
                    R"(<path d="M3 5h3v2H3zM4.5 7v6h2M4.5 10h2" fill="#e9b949" stroke="#8a6a12"/>)"
                    R"(<path d="M8 9.5h5M8 12.5h5" stroke="#8a949e"/>)"},
      {"settings", R"(<circle cx="8" cy="8" r="4.5" fill="#9aa4ae" stroke="#4a535c" )"
                   R"(stroke-width="1"/><circle cx="8" cy="8" r="1.8" fill="#fdfdfd"/>)"
                   R"(<path d="M8 0.5v3M8 12.5v3M0.5 8h3M12.5 8h3M2.7 2.7l2 2M11.3 11.3l2 2)"
                   R"(M2.7 13.3l2-2M11.3 4.7l2-2" stroke="#4a535c" stroke-width="2"/>)"},
      {"macro_rec", R"(<rect x="1.5" y="3.5" width="13" height="9" rx="1" fill="#e3e6ea" )"
                    R"(stroke="#5c6670"/><circle cx="8" cy="8" r="3" fill="#c4302b"/>)"},
      {"macro_run", R"(<rect x="1.5" y="3.5" width="13" height="9" rx="1" fill="#e3e6ea" )"
                    R"(stroke="#5c6670"/><path d="M6 5l5 3-5 3z" fill="#2e8b2e"/>)"},
      {"macro_save", R"(<rect x="1.5" y="3.5" width="13" height="9" rx="1" fill="#e3e6ea" )"
                     R"(stroke="#5c6670"/><path d="M8 5v5m-2.5-2.5L8 10l2.5-2.5" fill="none" )"
                     R"(stroke="#3b6fb6" stroke-width="1.5"/>)"},
      {"macro_load", R"(<rect x="1.5" y="3.5" width="13" height="9" rx="1" fill="#e3e6ea" )"
                     R"(stroke="#5c6670"/><path d="M8 11V6M5.5 8.5L8 6l2.5 2.5" fill="none" )"
                     R"(stroke="#3b6fb6" stroke-width="1.5"/>)"},
      {"zad", R"(<rect x="0.5" y="2.5" width="15" height="11" rx="1" fill="#23466f"/>)" +
                  Text("ZAD", 1, 11, 6, "#f5d37a")},
      {"help", R"(<circle cx="8" cy="8" r="6.5" fill="#3b6fb6" stroke="#23466f"/>)" +
                   Text("?", 5, 12, 10, "#fff")},
      {"about", R"(<circle cx="8" cy="8" r="6.5" fill="#3b6fb6" stroke="#23466f"/>)" +
                    Text("i", 6, 12, 10, "#fff")},
      {"app", paper + lines},
  };
  // An unknown name, the empty name included, finds nothing. Every listed body is non-empty, so an
  // empty result alone marks a miss.
  const auto it = kBodies.find(name);
  return it == kBodies.end() ? std::string() : it->second;
}

}  // namespace

// Wraps the body in an svg element at four pixel sizes. Each one keeps the 0 0 16 16 viewBox, so
// the same drawing is scaled. Each rendering is added to the icon, and QIcon picks among them by
// the size it is asked for.
QIcon OwnCommandIcon(std::string_view name) {
  const std::string body = Body(name);
  // An unknown name gives the null icon before any SVG is parsed.
  if (body.empty()) return {};
  QIcon icon;
  // Example: for size 24 the element says width="24" height="24" viewBox="0 0 16 16", so each grid
  // unit becomes 1.5 pixels.
  for (int size : {16, 24, 32, 48}) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                            std::to_string(size) + "\" height=\"" + std::to_string(size) +
                            "\" viewBox=\"0 0 16 16\">" + body + "</svg>";
    QPixmap pixmap;
    // If any size fails to load, the whole icon comes back null, even when smaller sizes were
    // already added.
    if (!pixmap.loadFromData(QByteArray::fromStdString(svg), "SVG")) return {};
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The own image is built in every case, because it is the fallback passed to the theme lookup. An
// empty theme_name skips the theme entirely. When both fail, the result is the null own icon.
QIcon CommandIcon(std::string_view theme_name, std::string_view own_name) {
  const QIcon own = OwnCommandIcon(own_name);
  if (theme_name.empty()) return own;
  // fromTheme returns the fallback when the current theme lacks the name. The name is read as
  // Latin-1 with an explicit length, so the view need not end in a null character.
  return QIcon::fromTheme(QString::fromLatin1(theme_name.data(), qsizetype(theme_name.size())),
                          own);
}

}  // namespace poro
