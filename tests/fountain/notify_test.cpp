// Change notification: update brackets, listener lists, collections, sorted lists.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fountain/file_ext_component.h"
#include "fountain/fountain.h"
#include "fountain/notify_event_list.h"
#include "fountain/notify_persistent.h"
#include "fountain/sorted_string_list.h"

namespace poro {
namespace {

TEST(NotifyPersistent, NestedBracketFiresOnceAtOutermostEnd) {
  TFountainColor c;
  int fired = 0;
  c.OnChange = [&](TPersistent* s) {
    EXPECT_EQ(s, &c);
    ++fired;
  };
  // Updates nest by count: only the EndUpdate that brings the count back to zero fires.
  c.BeginUpdate();
  c.BeginUpdate();
  c.SetColor(clRed);
  c.EndUpdate();
  EXPECT_EQ(fired, 0);
  c.EndUpdate();
  EXPECT_EQ(fired, 1);
  // Closing a bracket fires even when nothing changed; setting the same value fires nothing.
  c.BeginUpdate();
  c.EndUpdate();
  EXPECT_EQ(fired, 2);
  c.SetColor(clRed);
  EXPECT_EQ(fired, 2);
  c.SetColor(clBlue);
  EXPECT_EQ(fired, 3);
}

TEST(NotifyPersistent, StrayEndUpdateDoesNotSilenceForGood) {
  TFountainColor c;
  int fired = 0;
  c.OnChange = [&](TPersistent*) { ++fired; };
  // EndUpdate without a BeginUpdate leaves the count at zero instead of going below it, so the
  // next change fires at once.
  c.EndUpdate();
  c.EndUpdate();
  EXPECT_EQ(c.UpdateCount(), 0);
  c.SetBkColor(clRed);
  EXPECT_EQ(fired, 1);
  c.BeginUpdate();
  c.SetBkColor(clBlue);
  c.EndUpdate();
  EXPECT_EQ(fired, 2);
}

TEST(NotifyPersistent, ChangedProcIgnoresItselfAsSender) {
  TNotifyPersistent p;
  int fired = 0;
  p.OnChange = [&](TPersistent*) { ++fired; };
  TFountainColor part;
  // ChangedHandler makes the part's changes reach p's OnChange.
  part.OnChange = p.ChangedHandler();
  part.SetStyle({fsBold});
  EXPECT_EQ(fired, 1);
  // p reporting itself as the sender is ignored, so nothing fires.
  p.ChangedProc(&p);
  EXPECT_EQ(fired, 1);
}

TEST(NotifyEventList, ListenersInOrderWithDuplicatesAndRemovalByToken) {
  TNotifyPersistent owner;
  TNotifyEventList list(&owner);
  std::string calls;
  TNotifyEvent a = [&](TPersistent* s) {
    EXPECT_EQ(s, &owner);
    calls += 'a';
  };
  // Each Add returns its own token, so the same function added twice is called twice, and its two
  // entries can be removed separately.
  auto t1 = list.Add(a);
  list.Add([&](TPersistent*) { calls += 'b'; });
  auto t3 = list.Add(a);
  list.Changed();
  EXPECT_EQ(calls, "aba");
  // Removing t1 takes out only the first copy of a. The copy under t3 still runs after b.
  list.Remove(t1);
  list.Remove(t1);  // not registered any more: ignored
  calls.clear();
  list.Changed();
  EXPECT_EQ(calls, "ba");
  list.Remove(t3);
  calls.clear();
  // While updating, Changed calls no listener. The two calls collapse into one pass at EndUpdate.
  list.BeginUpdate();
  list.Changed();
  list.Changed();
  EXPECT_EQ(calls, "");
  list.EndUpdate();
  EXPECT_EQ(calls, "b");
}

TEST(NotifyEventList, ListenersMayRemoveThemselvesAndOthersWhileNotified) {
  TNotifyEventList list(nullptr);
  std::string calls;
  TMethodList::Token self = 0, other = 0;
  // The first listener removes itself and the third; a listener added meanwhile waits.
  self = list.Add([&](TPersistent*) {
    calls += '1';
    list.Remove(self);
    list.Remove(other);
    list.Add([&](TPersistent*) { calls += 'n'; });
  });
  list.Add([&](TPersistent*) { calls += '2'; });
  other = list.Add([&](TPersistent*) { calls += '3'; });
  // The third listener is removed during the pass before its turn comes, so it is skipped. The
  // listener added during the pass is not called until the next pass.
  list.Changed();
  EXPECT_EQ(calls, "12");
  // Two remain: the second listener and the one added during the pass.
  EXPECT_EQ(list.Count(), 2);
  calls.clear();
  list.Changed();
  EXPECT_EQ(calls, "2n");
}

TEST(NotifyEventList, ThrowingListenerEndsThePassButNotTheList) {
  TNotifyEventList list(nullptr);
  std::string calls;
  auto t = list.Add([&](TPersistent*) {
    calls += 'x';
    throw std::runtime_error("boom");
  });
  list.Add([&](TPersistent*) { calls += 'y'; });
  // The exception leaves Changed at once, so y is not called in that pass, but both listeners stay
  // registered.
  EXPECT_THROW(list.Changed(), std::runtime_error);
  EXPECT_EQ(calls, "x");
  list.Remove(t);
  calls.clear();
  list.Changed();
  EXPECT_EQ(calls, "y");
}

TEST(NotifyCollection, ItemChangesAndListChangesReportUnlessUpdating) {
  TFountainBracketCollection c(nullptr);
  int fired = 0;
  c.OnChange = [&](TPersistent* s) {
    EXPECT_EQ(s, &c);
    ++fired;
  };
  // Adding an item and changing an item's colour each fire, with the collection as sender.
  TFountainBracketItem& item = c.Add();
  EXPECT_EQ(fired, 1);
  item.ItemColor().SetColor(clRed);
  EXPECT_EQ(fired, 2);
  item.LeftBracket = "(*";  // plain field: no notification
  EXPECT_EQ(fired, 2);
  // Inside an update, an Add, an item change and a Delete fire nothing, and then one notification
  // comes at EndUpdate.
  c.BeginUpdate();
  c.Add();
  item.ItemColor().SetColor(clBlue);
  c.Delete(1);
  EXPECT_EQ(fired, 2);
  c.EndUpdate();
  EXPECT_EQ(fired, 3);
  c.EndUpdate();  // stray
  // The stray EndUpdate does not leave the collection updating, so Clear fires at once.
  c.Clear();
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(c.Count(), 0);
}

TEST(SortedStringList, OneComparisonForSortingAndSearching) {
  TSortedStringList list{"begin", "END", "_x", "#if", "Zeta", "a_b", "ab", "A", "<"};
  // Each neighbouring pair compares strictly less under CompareText. So the list is sorted by the
  // same comparison Contains searches with, and it holds no two entries that are equal ignoring
  // case.
  for (int i = 1; i < list.Count(); ++i)
    EXPECT_LT(CompareText(list.Get(i - 1), list.Get(i)), 0) << list.Get(i);
  for (const std::string& s : list.Items()) {
    EXPECT_TRUE(list.Contains(s)) << s;
  }
  EXPECT_TRUE(list.Contains("BEGIN"));
  EXPECT_TRUE(list.Contains("Begin"));
  EXPECT_TRUE(list.Contains("end"));
  EXPECT_TRUE(list.Contains("A_B"));
  EXPECT_FALSE(list.Contains("beg"));
  EXPECT_FALSE(list.Contains(""));
  // Duplicates ignoring case are not added.
  EXPECT_EQ(list.Add("BEGIN"), list.IndexOf("begin"));
  // The refused duplicate leaves the count at the nine entries given.
  EXPECT_EQ(list.Count(), 9);
}

TEST(SortedStringList, TrailBytesAreNotCaseFolded) {
  // 0x83 0x61 and 0x83 0x41 are different katakana; their trail bytes look like "a" and "A".
  const std::string a = "\x83\x61", b = "\x83\x41";
  EXPECT_NE(CompareText(a, b), 0);
  TSortedStringList list;
  list.Add(a);
  // A word stored with one trail byte is not found by the other.
  EXPECT_FALSE(list.Contains(b));
  EXPECT_TRUE(list.Contains(a));
  // A single-byte letter after a double-byte character still folds.
  EXPECT_EQ(CompareText("\x88\x9F"
                        "abc",
                        "\x88\x9F"
                        "ABC"),
            0);
}

class TExtComponent : public TFileExtComponent {
 protected:
  // Gives the list its default. The test below finds .txt right after MakeComponent, which the
  // friend declaration lets reach the protected members.
  void InitFileExtList() override { FileExtList().Add(".txt"); }
  template <class T, class... A>
  friend std::unique_ptr<T> MakeComponent(A&&... args);
};

TEST(FileExtComponent, HasFileExtIgnoresCaseAndDescendantsFillTheList) {
  auto c = MakeComponent<TExtComponent>();
  EXPECT_TRUE(c->HasFileExt(".TXT"));
  EXPECT_FALSE(c->HasFileExt(".pas"));
  TSortedStringList other{".pas", ".DPR"};
  // SetFileExtList replaces the whole list, so the default .txt is gone.
  c->SetFileExtList(other);
  EXPECT_TRUE(c->HasFileExt(".dpr"));
  EXPECT_FALSE(c->HasFileExt(".txt"));
}

}  // namespace
}  // namespace poro
