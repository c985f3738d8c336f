#pragma once
// The regular expression component: dictionary expansion, compilation into a deterministic
// automaton over 16-bit codes, and a cache of compiled expressions.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/re_dfa.h"
#include "search/re_scanner.h"

namespace poro {

// A group of words (CP932) that stand for each other.
using TREWordGroup = std::vector<std::string>;
using TREWordGroupList = std::vector<TREWordGroup>;

// The built-in list of interchangeable character forms (full-width and half-width letters,
// digits and symbols, hiragana, katakana and half-width katakana, ...).
const TREWordGroupList& FuzzyCharDic();

// Puts a backslash before every metacharacter of s.
std::string QuoteRegExp(std::string_view s);

class TREPreProcessor {
 public:
  TREWordGroupList SynonymDic;
  const TREWordGroupList* FuzzyDic = nullptr;
  bool UseSynonymDic = false;
  bool UseFuzzyCharDic = false;

  // The expression with words replaced by the groups of the switched-on dictionaries.
  std::string Run(std::string_view expression) const;

 private:
  static std::string Pass(std::string_view expression, const TREWordGroupList& groups);
};

class TRegularExpression {
 public:
  TRegularExpression();
  virtual ~TRegularExpression();
  TRegularExpression(const TRegularExpression&) = delete;
  TRegularExpression& operator=(const TRegularExpression&) = delete;

  // Preprocesses, looks up or compiles, and makes the result current. On an error the empty
  // expression becomes current, RegExp() becomes empty and the error is raised again.
  virtual void SetRegExp(std::string_view expression);
  const std::string& RegExp() const { return reg_exp_; }

  bool UseFuzzyCharDic() const { return pre_.UseFuzzyCharDic; }
  bool UseSynonymDic() const { return pre_.UseSynonymDic; }
  void SetUseFuzzyCharDic(bool on);
  void SetUseSynonymDic(bool on);
  TREWordGroupList& SynonymDic() { return pre_.SynonymDic; }

  // The current automaton.
  const TRE_DFA& CurrentDFA() const;
  int InitialState() const { return CurrentDFA().InitialState(); }
  int NextState(int state, uint16_t code) const { return CurrentDFA().NextState(state, code); }
  bool IsSimpleString() const { return CurrentDFA().IsSimpleString; }
  const std::string& SimpleString() const { return CurrentDFA().SimpleString; }

  // The cache: entry texts in order (entry 0 is the empty expression) and the current index.
  // 30 entries: enough for a session's recent searches to be reused without compiling, few
  // enough that the compiled automata (each bounded by TRE_DFA's limits) stay small.
  static constexpr size_t kCacheCapacity = 30;
  std::vector<std::string> CacheTexts() const;
  size_t CurrentIndex() const { return current_; }
  const TRE_DFA* CacheEntry(size_t i) const { return cache_[i].dfa.get(); }

 protected:
  virtual uint16_t LineHeadChar() const { return 0xFFFD; }
  virtual uint16_t LineTailChar() const { return 0xFFFE; }
  // Builds the automaton of an expression (after dictionary expansion).
  virtual std::unique_ptr<TRE_DFA> Compile(std::string_view expression);

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<TRE_DFA> dfa;
  };
  std::vector<Entry> cache_;
  size_t current_ = 0;
  std::string reg_exp_;
  TREPreProcessor pre_;
};

}  // namespace poro
