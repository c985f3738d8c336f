#pragma once
// The abstract indexed list of byte strings that row lists and the Lines facade share, with
// the update bracket of the platform's string lists.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace poro {

// The string-list index error. Its message is "リストのインデックスが範囲を超えています (N)".
class EStringListError : public std::out_of_range {
 public:
  explicit EStringListError(std::int64_t index);
  std::int64_t Index() const { return index_; }

 private:
  std::int64_t index_;
};

class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual std::string Get(std::int64_t index) const = 0;
  virtual void Put(std::int64_t index, std::string_view s) = 0;
  virtual std::int64_t GetCount() const = 0;
  virtual void Insert(std::int64_t index, std::string_view s) = 0;
  virtual void Delete(std::int64_t index) = 0;
  virtual void Clear() = 0;
  virtual std::int64_t Add(std::string_view s) {
    const std::int64_t index = GetCount();
    Insert(index, s);
    return index;
  }

  std::int64_t Count() const { return GetCount(); }
  std::string operator[](std::int64_t index) const { return Get(index); }

  // Only the outermost bracket reaches SetUpdateState. A stray EndUpdate is ignored, so it can
  // never leave the list silenced for good.
  void BeginUpdate() {
    if (update_count_ == 0) SetUpdateState(true);
    ++update_count_;
  }
  void EndUpdate() {
    if (update_count_ == 0) return;
    --update_count_;
    if (update_count_ == 0) SetUpdateState(false);
  }
  int UpdateCount() const { return update_count_; }

 protected:
  virtual void SetUpdateState(bool /*updating*/) {}

 private:
  int update_count_ = 0;
};

// Closes an update bracket even when the work in it throws.
class TUpdateBracket {
 public:
  explicit TUpdateBracket(TStrings& s) : s_(s) { s_.BeginUpdate(); }
  ~TUpdateBracket() { s_.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TStrings& s_;
};

}  // namespace poro
