#pragma once
// The fountain: a description of how text is coloured (reserved words and their colour, up to 14
// bracket regions with colours of their own, the file extensions it is meant for). It hands out
// parsers that split rows into tokens, and tells its listeners about every change.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fountain/file_ext_component.h"
#include "fountain/fountain_color_types.h"
#include "fountain/notify_collection.h"
#include "fountain/notify_event_list.h"
#include "fountain/notify_persistent.h"
#include "fountain/sorted_string_list.h"
#include "text/row_parser.h"

namespace poro {

class TFountainParser;

// Errors of the colouring framework (too many bracket items, a parser without a fountain).
class EFountainError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The colour of one kind of token: background, text colour and font style. clNone means the
// view's own colour applies.
class TFountainColor : public TNotifyPersistent {
 public:
  TColor BkColor() const { return FBkColor; }
  TColor Color() const { return FColor; }
  TFontStyles Style() const { return FStyle; }
  void SetBkColor(TColor value);
  void SetColor(TColor value);
  void SetStyle(TFontStyles value);
  // Copies the three values and notifies once.
  void Assign(const TFountainColor& source);

 private:
  TColor FBkColor = clNone;
  TColor FColor = clNone;
  TFontStyles FStyle;
};

class TFountainColorItem : public TCollectionItem {
 public:
  explicit TFountainColorItem(TNotifyCollection* collection);
  TFountainColor& ItemColor() { return *FItemColor; }
  const TFountainColor& ItemColor() const { return *FItemColor; }
  void SetItemColor(const TFountainColor& value) { FItemColor->Assign(value); }
  void ForEachColor(TColorVisitor& visitor) override;

 private:
  std::unique_ptr<TFountainColor> FItemColor;
};

// A pair of brackets that opens and closes a region (a block comment, for example). Changing the
// bracket strings notifies nobody.
class TFountainBracketItem : public TFountainColorItem {
 public:
  using TFountainColorItem::TFountainColorItem;
  std::string LeftBracket;
  std::string RightBracket;
  // Copies both strings, then the colour.
  void Assign(const TFountainBracketItem& source);
};

// At most 14 bracket items, so a bracket index fits the row's 4-bit field.
class TFountainBracketCollection : public TNotifyCollection {
 public:
  static constexpr int kMaxItems = 14;

  explicit TFountainBracketCollection(TPersistent* owner) : TNotifyCollection(owner) {}

  TFountainBracketItem& Items(int index) {
    return static_cast<TFountainBracketItem&>(GetItem(index));
  }
  const TFountainBracketItem& Items(int index) const {
    return static_cast<const TFountainBracketItem&>(GetItem(index));
  }
  // Raises EFountainError when 14 items exist.
  TFountainBracketItem& Add();
  // Clears and re-adds every item of `source` inside one update (so the limit applies).
  void Assign(const TFountainBracketCollection& source);

 protected:
  std::unique_ptr<TCollectionItem> NewItem() override;
};

class TFountain : public TFileExtComponent, public TRowParserSource {
 public:
  ~TFountain() override;

  TFountainBracketCollection& Brackets() { return *FBrackets; }
  const TFountainBracketCollection& Brackets() const { return *FBrackets; }
  void SetBrackets(const TFountainBracketCollection& value) { FBrackets->Assign(value); }

  TFountainColor& Reserve() { return *FReserve; }
  const TFountainColor& Reserve() const { return *FReserve; }
  void SetReserve(const TFountainColor& value) { FReserve->Assign(value); }

  // Changing the list's items directly notifies nobody; the setter notifies.
  TSortedStringList& ReserveWordList() { return *FReserveWordList; }
  const TSortedStringList& ReserveWordList() const { return *FReserveWordList; }
  void SetReserveWordList(const TSortedStringList& value);

  // Listeners (editors, view settings): every change of a colour, of the brackets or of the
  // reserved word list (through its setter) calls each with the fountain as sender.
  TNotifyEventList& NotifyEventList() { return *FNotifyEventList; }

  // A new parser of this fountain's parser class, created with this fountain.
  virtual std::unique_ptr<TFountainParser> CreateParser() = 0;
  std::unique_ptr<TRowParser> CreateRowParser() override;

  // True when some colour held by `instance` (walked depth first) has fsItalic in its style.
  virtual bool HasItalic(TPersistent& instance);
  // For every colour held by `instance` that SetColorProc accepts, copies BkColor (flag 1),
  // Color (flag 2) and Style (flag 4) from `color`.
  void SetAllColors(TPersistent& instance, const TFountainColor& color, int flags);

  void ForEachColor(TColorVisitor& visitor) override;

 protected:
  TFountain() = default;
  void Construct() override;

  // Every colour and collection made here reports its changes to the listener list.
  virtual std::unique_ptr<TFountainColor> CreateFountainColor();
  virtual void CreateReserve();
  virtual std::unique_ptr<TFountainBracketCollection> CreateBrackets();
  virtual void InitBracketItems() {}
  virtual void InitReserveWordList() {}
  virtual void HasItalicProc(std::string_view name, TFountainColor& color);
  // One step of SetAllColors: `name` is the name of the property holding `color`.
  virtual void SetColorProc(std::string_view name, TFountainColor& color);

  std::unique_ptr<TFountainBracketCollection> FBrackets;
  std::unique_ptr<TNotifyEventList> FNotifyEventList;
  std::unique_ptr<TFountainColor> FReserve;
  std::unique_ptr<TSortedStringList> FReserveWordList;
  bool FHasItalic = false;
  const TFountainColor* FSetColor = nullptr;
  int FSetFlags = 0;
};

}  // namespace poro
