// Fountains: what reaches their listeners, and the colour walks.
#include <gtest/gtest.h>

#include "fountain/editor_fountain.h"

namespace poro {
namespace {

// Counts the notifications a fountain sends and keeps the last sender. The token from Add lets a
// test remove this listener later.
struct Listener {
  int calls = 0;
  TPersistent* sender = nullptr;
  TMethodList::Token token;
  explicit Listener(TFountain& f) {
    token = f.NotifyEventList().Add([this](TPersistent* s) {
      ++calls;
      sender = s;
    });
  }
};

TEST(Fountain, EveryColourBracketAndWordListChangeReachesTheListeners) {
  auto f = MakeComponent<TEditorFountain>();
  Listener l(*f);
  f->Colors().Ank().SetColor(clRed);
  EXPECT_EQ(l.calls, 1);
  // The sender is the fountain itself, not the colour object that changed.
  EXPECT_EQ(l.sender, f.get());
  f->Reserve().SetStyle({fsBold});
  EXPECT_EQ(l.calls, 2);
  TFountainBracketItem& item = f->Brackets().Add();
  EXPECT_EQ(l.calls, 3);
  item.ItemColor().SetBkColor(clYellow);
  EXPECT_EQ(l.calls, 4);
  f->ReserveWordList().Add("begin");  // directly: nobody hears it
  EXPECT_EQ(l.calls, 4);
  TSortedStringList words{"begin", "end"};
  // Replacing the whole list through the setter does notify.
  f->SetReserveWordList(words);
  EXPECT_EQ(l.calls, 5);
  f->Commenter = "//";  // plain value
  EXPECT_EQ(l.calls, 5);
  // Once removed by its token, the listener hears nothing more.
  f->NotifyEventList().Remove(l.token);
  f->Colors().Ank().SetColor(clBlue);
  EXPECT_EQ(l.calls, 5);
}

TEST(Fountain, SetAllColoursSkipsSelectAndHitAndNotifiesOnce) {
  auto f = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*f);
  Listener l(*f);
  // One call sets the background of every token colour and notifies once. Select and Hit keep the
  // values SetMainWindowDefaults gave them.
  f->SetAllBkColor(clYellow);
  EXPECT_EQ(l.calls, 1);
  TEditorColors& c = f->Colors();
  for (TFountainColor* col : std::initializer_list<TFountainColor*>{
           &c.Ank(), &c.Comment(), &c.DBCS(), &c.Int(), &c.Mail(), &f->Reserve(), &c.Str(),
           &c.Symbol(), &c.Url()})
    EXPECT_EQ(col->BkColor(), clYellow);
  EXPECT_EQ(c.Select().BkColor(), clNavy);
  EXPECT_EQ(c.Hit().BkColor(), clNone);
  // Brackets are not among the token colours.
  EXPECT_EQ(f->Brackets().Items(0).ItemColor().BkColor(), clWhite);
  f->SetAllStyle({fsItalic});
  EXPECT_EQ(l.calls, 2);
  EXPECT_TRUE(c.Ank().Style().Contains(fsItalic));
  // Select's style stays empty after SetAllStyle.
  EXPECT_TRUE(c.Select().Style().Empty());
  f->SetAllColor(clRed);
  EXPECT_EQ(c.Str().Color(), clRed);
  EXPECT_EQ(c.Hit().Color(), clRed);  // it was red already
  EXPECT_EQ(c.Select().Color(), clWhite);
}

TEST(Fountain, HasItalicLooksIntoColoursBracketsAndNestedObjects) {
  auto f = MakeComponent<TEditorFountain>();
  // HasItalic inspects only the object it is given. One italic bracket item makes the fountain
  // report true, while its Colors still report false.
  EXPECT_FALSE(f->HasItalic(*f));
  f->Brackets().Add().ItemColor().SetStyle({fsItalic, fsBold});
  EXPECT_TRUE(f->HasItalic(*f));
  EXPECT_FALSE(f->HasItalic(f->Colors()));
  f->Colors().Select().SetStyle({fsItalic});
  EXPECT_TRUE(f->HasItalic(f->Colors()));
}

TEST(Fountain, AssignsNotifyOnceAndKeepTheBracketLimit) {
  auto a = MakeComponent<TEditorFountain>();
  auto b = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*b);
  Listener l(*a);
  // Copying the whole colour set notifies once, however many colours change.
  a->SetColors(b->Colors());
  EXPECT_EQ(l.calls, 1);
  EXPECT_EQ(a->Colors().Comment().Color(), clTeal);
  EXPECT_EQ(a->Reserve().Color(), clNavy);
  EXPECT_EQ(a->Colors().Select().BkColor(), clNavy);

  a->SetBrackets(b->Brackets());
  EXPECT_EQ(l.calls, 2);
  EXPECT_EQ(a->Brackets().Items(0).RightBracket, "*/");
  // Colouring all bracket items at once counts as one more notification.
  a->EditorBrackets().SetItemsColor(clRed);
  EXPECT_EQ(l.calls, 3);

  // A collection of more than 14 items cannot be built, and an Assign stops at the limit.
  TFountainBracketCollection big(nullptr);
  // Fourteen items fill the collection to its limit. The copy takes all of them, and a fifteenth
  // Add throws.
  for (int i = 0; i < 14; ++i)
    big.Add().LeftBracket = std::to_string(i);
  a->SetBrackets(big);
  EXPECT_EQ(a->Brackets().Count(), 14);
  EXPECT_THROW(big.Add(), EFountainError);
}

}  // namespace
}  // namespace poro
