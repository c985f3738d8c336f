// The regular expression component: dictionaries, compilation and the cache.
#include "search/regular_expression.h"

#include <cstring>

#include "platform/cp932_codec.h"
#include "search/re_nfa.h"
#include "search/re_parser.h"
#include "text/dbcs.h"

namespace poro {

// Each lead byte is copied with its trail unchanged, so a trail byte equal to a metacharacter byte
// is not escaped; a.b becomes a\.b. The b check keeps a zero byte unescaped, since strchr would
// otherwise find the string's terminator.
std::string QuoteRegExp(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b) && i + 1 < s.size()) {
      out.push_back(s[i]);
      out.push_back(s[++i]);
      continue;
    }
    if (b && std::strchr("^(|)+*?.[]$\\", b)) out.push_back('\\');
    out.push_back(s[i]);
  }
  return out;
}

namespace {

// Groups written in UTF-8; each word is converted to CP932 once.
const std::vector<std::vector<const char*>>& FuzzyTable() {
  // Built once on first call. Each inner list becomes one group in BuildFuzzyCharDic, where words
  // that Cp932::EncodeUtf8 cannot encode are dropped.
  static const std::vector<std::vector<const char*>> table = {
      {"　", " "},
      {"!", "！"},
      {"\"", "＂", "“", "”"},
      {"#", "＃"},
      {"$", "＄"},
      {"%", "％"},
      {"&", "＆"},
      {"'", "’", "‘"},
      {"(", "（", "〔", "［"},
      {")", "）", "〕", "］"},
      {"*", "＊"},
      {"+", "＋"},
      {"ー", "ｰ"},
      {"-", "－", "‐", "―"},
      {"･", "・"},
      {"/", "／"},
      {":", "："},
      {";", "；"},
      {"<", "＜", "〈"},
      {"=", "＝"},
      {">", "＞", "〉"},
      {"?", "？"},
      {"@", "＠"},
      {"[", "［", "【"},
      {"\\", "＼", "￥"},
      {"]", "］", "】"},
      {"^", "＾"},
      {"_", "＿"},
      {"{", "｛"},
      {"|", "｜"},
      {"}", "｝"},
      {"~", "～"},
      {",", "，", "、", "､"},
      {"｡", "。", "．"},
      {"「", "｢"},
      {"」", "｣"},
      {"ん", "ン", "ﾝ"},
  };
  return table;
}

// Kana rows: hiragana, katakana, half-width katakana, then extra forms.
struct KanaRow {
  const char* hira;
  const char* kata;
  const char* half;
  const char* extra1;
  const char* extra2;
};

// The extra forms are a kana followed by a separate mark, two characters each, so Pass can replace
// such a two-character run with the whole group.
const std::vector<KanaRow>& VoicedKana() {
  static const std::vector<KanaRow> rows = {
      {"が", "ガ", "ｶﾞ", "か゛", "カ゛"}, {"ぎ", "ギ", "ｷﾞ", "き゛", "キ゛"},
      {"ぐ", "グ", "ｸﾞ", "く゛", "ク゛"}, {"げ", "ゲ", "ｹﾞ", "け゛", "ケ゛"},
      {"ご", "ゴ", "ｺﾞ", "こ゛", "コ゛"}, {"ざ", "ザ", "ｻﾞ", "さ゛", "サ゛"},
      {"じ", "ジ", "ｼﾞ", "し゛", "シ゛"}, {"ず", "ズ", "ｽﾞ", "す゛", "ス゛"},
      {"ぜ", "ゼ", "ｾﾞ", "せ゛", "セ゛"}, {"ぞ", "ゾ", "ｿﾞ", "そ゛", "ソ゛"},
      {"だ", "ダ", "ﾀﾞ", "た゛", "タ゛"}, {"で", "デ", "ﾃﾞ", "て゛", "テ゛"},
      {"ど", "ド", "ﾄﾞ", "と゛", "ト゛"}, {"ば", "バ", "ﾊﾞ", "は゛", "ハ゛"},
      {"び", "ビ", "ﾋﾞ", "ひ゛", "ヒ゛"}, {"ぶ", "ブ", "ﾌﾞ", "ふ゛", "フ゛"},
      {"べ", "ベ", "ﾍﾞ", "へ゛", "ヘ゛"}, {"ぼ", "ボ", "ﾎﾞ", "ほ゛", "ホ゛"},
      {"ぱ", "パ", "ﾊﾟ", "は゜", "ハ゜"}, {"ぴ", "ピ", "ﾋﾟ", "ひ゜", "ヒ゜"},
      {"ぷ", "プ", "ﾌﾟ", "ふ゜", "フ゜"}, {"ぺ", "ペ", "ﾍﾟ", "へ゜", "ヘ゜"},
      {"ぽ", "ポ", "ﾎﾟ", "ほ゜", "ホ゜"},
  };
  return rows;
}

const std::vector<KanaRow>& PlainKana() {
  static const std::vector<KanaRow> rows = {
      {"あ", "ア", "ｱ", "ぁ", "ァ"},       {"い", "イ", "ｲ", "ぃ", "ィ"},
      {"う", "ウ", "ｳ", "ぅ", "ゥ"},       {"え", "エ", "ｴ", "ぇ", "ェ"},
      {"お", "オ", "ｵ", "ぉ", "ォ"},       {"か", "カ", "ｶ", "ヵ", nullptr},
      {"き", "キ", "ｷ", nullptr, nullptr}, {"く", "ク", "ｸ", nullptr, nullptr},
      {"け", "ケ", "ｹ", "ヶ", nullptr},    {"こ", "コ", "ｺ", nullptr, nullptr},
      {"さ", "サ", "ｻ", nullptr, nullptr}, {"し", "シ", "ｼ", nullptr, nullptr},
      {"す", "ス", "ｽ", nullptr, nullptr}, {"せ", "セ", "ｾ", nullptr, nullptr},
      {"そ", "ソ", "ｿ", nullptr, nullptr}, {"た", "タ", "ﾀ", nullptr, nullptr},
      {"ち", "チ", "ﾁ", nullptr, nullptr}, {"つ", "ツ", "ﾂ", "っ", "ッ"},
      {"て", "テ", "ﾃ", nullptr, nullptr}, {"と", "ト", "ﾄ", nullptr, nullptr},
      {"な", "ナ", "ﾅ", nullptr, nullptr}, {"に", "ニ", "ﾆ", nullptr, nullptr},
      {"ぬ", "ヌ", "ﾇ", nullptr, nullptr}, {"ね", "ネ", "ﾈ", nullptr, nullptr},
      {"の", "ノ", "ﾉ", nullptr, nullptr}, {"は", "ハ", "ﾊ", nullptr, nullptr},
      {"ひ", "ヒ", "ﾋ", nullptr, nullptr}, {"ふ", "フ", "ﾌ", nullptr, nullptr},
      {"へ", "ヘ", "ﾍ", nullptr, nullptr}, {"ほ", "ホ", "ﾎ", nullptr, nullptr},
      {"ま", "マ", "ﾏ", nullptr, nullptr}, {"み", "ミ", "ﾐ", nullptr, nullptr},
      {"む", "ム", "ﾑ", nullptr, nullptr}, {"め", "メ", "ﾒ", nullptr, nullptr},
      {"も", "モ", "ﾓ", nullptr, nullptr}, {"や", "ヤ", "ﾔ", "ゃ", "ャ"},
      {"ゆ", "ユ", "ﾕ", "ゅ", "ュ"},       {"よ", "ヨ", "ﾖ", "ょ", "ョ"},
      {"ら", "ラ", "ﾗ", nullptr, nullptr}, {"り", "リ", "ﾘ", nullptr, nullptr},
      {"る", "ル", "ﾙ", nullptr, nullptr}, {"れ", "レ", "ﾚ", nullptr, nullptr},
      {"ろ", "ロ", "ﾛ", nullptr, nullptr}, {"わ", "ワ", "ﾜ", "ゎ", "ヮ"},
  };
  return rows;
}

// Null words and words that do not encode are skipped; a group left empty is not added.
void AddGroup(TREWordGroupList& list, std::initializer_list<const char*> words) {
  TREWordGroup g;
  for (const char* w : words) {
    if (!w) continue;
    if (auto s = Cp932::EncodeUtf8(w)) g.push_back(*s);
  }
  if (!g.empty()) list.push_back(std::move(g));
}

// Order matters, because Pass takes the first group in list order that has a matching word. Voiced
// rows precede plain rows, so a run か゛ matches the voiced group of が as a whole before か alone
// could match its plain group.
TREWordGroupList BuildFuzzyCharDic() {
  TREWordGroupList list;
  static const char* kFullUpper[] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ",
                                     "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ", "Ｐ", "Ｑ", "Ｒ",
                                     "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ"};
  static const char* kFullLower[] = {"ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ",
                                     "ｊ", "ｋ", "ｌ", "ｍ", "ｎ", "ｏ", "ｐ", "ｑ", "ｒ",
                                     "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ"};
  for (int i = 0; i < 26; ++i) {
    std::string up(1, static_cast<char>('A' + i)), low(1, static_cast<char>('a' + i));
    AddGroup(list, {kFullUpper[i], kFullLower[i], up.c_str(), low.c_str()});
  }
  AddGroup(list, {"0", "０", "〇", "零"});
  AddGroup(list, {"1", "１", "一", "①", "Ⅰ", "壱"});
  AddGroup(list, {"2", "２", "二", "②", "Ⅱ", "弐"});
  AddGroup(list, {"3", "３", "三", "③", "Ⅲ", "参"});
  AddGroup(list, {"4", "４", "四", "④", "Ⅳ"});
  AddGroup(list, {"5", "５", "五", "⑤", "Ⅴ"});
  AddGroup(list, {"6", "６", "六", "⑥", "Ⅵ"});
  AddGroup(list, {"7", "７", "七", "⑦", "Ⅶ"});
  AddGroup(list, {"8", "８", "八", "⑧", "Ⅷ"});
  AddGroup(list, {"9", "９", "九", "⑨", "Ⅸ"});
  for (const auto& g : FuzzyTable()) {
    TREWordGroup group;
    for (const char* w : g)
      if (auto s = Cp932::EncodeUtf8(w)) group.push_back(*s);
    list.push_back(std::move(group));
  }
  for (const auto& r : VoicedKana())
    AddGroup(list, {r.hira, r.kata, r.half, r.extra1, r.extra2});
  for (const auto& r : PlainKana())
    AddGroup(list, {r.hira, r.kata, r.half, r.extra1, r.extra2});
  AddGroup(list, {"ヰ", "ゐ"});
  AddGroup(list, {"ヱ", "ゑ"});
  AddGroup(list, {"を", "ヲ", "ｦ"});
  AddGroup(list, {"ﾞ", "゛"});
  AddGroup(list, {"ﾟ", "゜"});
  return list;
}

// Bytes are paired as in TREScanner::GetChar, so word codes compare directly with token codes; a
// lead byte at the end becomes a code of its own.
std::vector<uint16_t> Codes(std::string_view s) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b) && i + 1 < s.size()) {
      out.push_back(static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(s[++i])));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

}  // namespace

const TREWordGroupList& FuzzyCharDic() {
  static const TREWordGroupList dic = BuildFuzzyCharDic();
  return dic;
}

// The synonym pass runs first and the fuzzy pass works on its output, so words inserted from a
// synonym group get their character forms too. Scanner errors propagate to the caller.
std::string TREPreProcessor::Run(std::string_view expression) const {
  std::string e(expression);
  if (UseSynonymDic) e = Pass(e, SynonymDic);
  if (UseFuzzyCharDic) e = Pass(e, FuzzyDic ? *FuzzyDic : FuzzyCharDic());
  return e;
}

// The whole expression is tokenized first, keeping each token's kind, code and byte span. The
// output is then rebuilt: operators, brackets and characters inside a class are copied as written.
// An escaped character such as \. counts as a plain character, so it can begin a word, and its
// backslash is kept when it is not replaced.
std::string TREPreProcessor::Pass(std::string_view expression, const TREWordGroupList& groups) {
  struct Tok {
    TREToken kind;
    uint16_t code;
    size_t start, end;
    bool in_class;
  };
  std::vector<Tok> toks;
  TREScanner sc(expression);
  bool in_class = false;
  for (;;) {
    TREToken t = sc.GetToken();
    if (t == tkEnd) break;
    bool inside = in_class;
    if (t == tkLBra || t == tkLBraNeg) in_class = true;
    if (t == tkRBra) in_class = false;
    toks.push_back({t, sc.Code, sc.TokenStart, sc.TokenEnd, inside || t == tkRBra});
  }
  std::vector<std::vector<std::vector<uint16_t>>> group_codes;
  for (const auto& g : groups) {
    group_codes.emplace_back();
    for (const auto& w : g)
      group_codes.back().push_back(Codes(w));
  }
  std::string out;
  for (size_t i = 0; i < toks.size();) {
    const Tok& t = toks[i];
    if (t.kind != tkChar || t.in_class) {
      out.append(expression.substr(t.start, t.end - t.start));
      ++i;
      continue;
    }
    // Length of the run of plain characters from i.
    size_t run_end = i;
    while (run_end < toks.size() && toks[run_end].kind == tkChar && !toks[run_end].in_class)
      ++run_end;
    bool replaced = false;
    // The first group in list order with a matching word wins, and within it the first matching
    // word, not the longest.
    for (size_t g = 0; g < groups.size() && !replaced; ++g) {
      for (const auto& w : group_codes[g]) {
        if (w.empty() || w.size() > run_end - i) continue;
        bool eq = true;
        for (size_t k = 0; k < w.size() && eq; ++k)
          eq = toks[i + k].code == w[k];
        if (!eq) continue;
        // The parentheses keep a following quantifier on the whole group: with the letter groups,
        // a* becomes (Ａ|ａ|A|a)*.
        out.push_back('(');
        for (size_t k = 0; k < groups[g].size(); ++k) {
          if (k) out.push_back('|');
          out += QuoteRegExp(groups[g][k]);
        }
        out.push_back(')');
        i += w.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out.append(expression.substr(t.start, t.end - t.start));
      ++i;
    }
  }
  return out;
}

// Entry 0 holds the empty expression. Virtual calls inside a constructor reach this class's
// versions, so this entry uses the default line codes. SetRegExp never removes it, because
// eviction pops the back and insertion happens at index 1.
TRegularExpression::TRegularExpression() {
  pre_.FuzzyDic = &FuzzyCharDic();
  cache_.push_back({std::string(), TRegularExpression::Compile("")});
}

TRegularExpression::~TRegularExpression() = default;

// Parses the expression, adjusts the tree's leaves against the line markers and the ^ and $ codes,
// builds the NFA, then the DFA from it; parser errors propagate.
std::unique_ptr<TRE_DFA> TRegularExpression::Compile(std::string_view expression) {
  TREParser parser(expression);
  parser.Run();
  TREParseTree& tree = parser.ParseTree();
  tree.MakeLeavesDisjoint({LineHeadChar(), '^', LineTailChar(), '$'});
  TRE_NFA nfa(tree, LineHeadChar(), LineTailChar());
  nfa.GenerateStateList();
  return std::make_unique<TRE_DFA>(nfa);
}

// The cache is keyed by the preprocessed text, so one expression under different dictionary
// settings gets separate entries, while RegExp() keeps the raw text. A hit only moves current_ and
// does not reorder entries, so eviction follows insertion order. On a miss with 30 entries, the
// back entry is dropped before the insert at index 1.
void TRegularExpression::SetRegExp(std::string_view expression) {
  try {
    std::string e = pre_.Run(expression);
    for (size_t i = 0; i < cache_.size(); ++i) {
      if (cache_[i].text == e) {
        current_ = i;
        reg_exp_ = std::string(expression);
        return;
      }
    }
    if (cache_.size() >= kCacheCapacity) cache_.pop_back();
    cache_.insert(cache_.begin() + 1, Entry{e, nullptr});
    current_ = 1;
    // A failed compile removes the placeholder, whose dfa is still null; an entry evicted just
    // before it stays gone.
    try {
      cache_[1].dfa = Compile(e);
    } catch (...) {
      cache_.erase(cache_.begin() + 1);
      current_ = 0;
      throw;
    }
    reg_exp_ = std::string(expression);
  } catch (...) {
    current_ = 0;
    reg_exp_.clear();
    throw;
  }
}

// Recompiles the current expression under the new setting; if that fails, the flag stays changed
// and RegExp() becomes empty. The copy keeps the argument from aliasing reg_exp_, which SetRegExp
// overwrites or clears.
void TRegularExpression::SetUseFuzzyCharDic(bool on) {
  pre_.UseFuzzyCharDic = on;
  SetRegExp(std::string(reg_exp_));
}

void TRegularExpression::SetUseSynonymDic(bool on) {
  pre_.UseSynonymDic = on;
  SetRegExp(std::string(reg_exp_));
}

// Once SetRegExp returns or throws, current_ indexes an entry with a compiled automaton; the null
// placeholder is current only during Compile.
const TRE_DFA& TRegularExpression::CurrentDFA() const {
  return *cache_[current_].dfa;
}

std::vector<std::string> TRegularExpression::CacheTexts() const {
  std::vector<std::string> out;
  for (const auto& e : cache_)
    out.push_back(e.text);
  return out;
}

}  // namespace poro
