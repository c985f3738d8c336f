// Tests of writing many settings in one replacement of the INI file.
#include "settings/reg_batch.h"

#include <gtest/gtest.h>

#include "settings/main_reg_items.h"
#include "settings/reg_manager.h"
#include "settings_test_util.h"

namespace poro {
namespace {

using testing::ReadBytes;
using testing::Sjis;
using testing::TempFolder;
using testing::WriteBytes;

// Both managers get the same item table and the same error sink. one_by_one_ writes item by item
// to a.ini; batched_ writes through a TRegBatch to b.ini. Equal files then show that the batch
// writes what the single writes do.
class RegBatchTest : public ::testing::Test {
 protected:
  RegBatchTest() {
    for (TRegManager* m : {&one_by_one_, &batched_}) {
      AddMainRegItems(m->RegItems());
      m->OnError = [this](const std::string& e) { errors_.push_back(e); };
    }
    one_by_one_.SetIniFileName(tmp_.File("a.ini"));
    batched_.SetIniFileName(tmp_.File("b.ini"));
  }

  TempFolder tmp_;
  TRegManager one_by_one_, batched_;
  std::vector<std::string> errors_;
};

// Both lists written are shorter than the stored ones: four entries become two, and one entry
// becomes none.
TEST_F(RegBatchTest, WritesWhatTheStoreWritesOneByOne) {
  // Both files start alike, with unrelated lines and a longer list than the one written.
  const std::string start = Sjis(
      "; comment\r\n[拡張子]\r\nlinesFile_ItemCount=4\r\nlinesFile_Item0=.a\r\n"
      "linesFile_Item1=.b\r\nlinesFile_Item2=.c\r\nlinesFile_Item3=.d\r\nlines_ItemCount=1\r\n"
      "lines_Item0=.x\r\n[other]\r\nkey=value\r\n");
  WriteBytes(tmp_.File("a.ini"), start);
  WriteBytes(tmp_.File("b.ini"), start);

  one_by_one_.Item("終了").WriteBool(false);
  one_by_one_.Item("エディタ").WriteInteger(120);
  one_by_one_.Item("句読点").WriteString(Sjis("、。"));
  one_by_one_.Item("ファイルリスト表示設定").WriteStrings({".txt", ".md"});
  one_by_one_.Item("拡張子の登録").WriteStrings({});

  TRegBatch batch(batched_);
  batch.WriteBool("終了", false);
  batch.WriteInteger("エディタ", 120);
  batch.WriteString("句読点", Sjis("、。"));
  batch.WriteStrings("ファイルリスト表示設定", {".txt", ".md"});
  batch.WriteStrings("拡張子の登録", {});
  // Count is one per queued write; nothing reaches b.ini until Commit.
  EXPECT_EQ(batch.Count(), 5);
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(ReadBytes(tmp_.File("b.ini")), ReadBytes(tmp_.File("a.ini")));
  // The list cut to two entries loses Item2 and Item3. The emptied list loses even its count key,
  // in the batch as in the single writes.
  EXPECT_EQ(ReadBytes(tmp_.File("b.ini")).find("linesFile_Item2"), std::string::npos);
  EXPECT_EQ(ReadBytes(tmp_.File("b.ini")).find("lines_ItemCount"), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

// An unknown name reports one error and is skipped; the valid write after it is still committed,
// so Commit returns true.
TEST_F(RegBatchTest, UnknownNamesAndMissingFileName) {
  TRegBatch batch(batched_);
  batch.WriteBool("no such item", true);
  batch.WriteBool("終了", false);
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(errors_, std::vector<std::string>{"[' no such item '] is invalid."});
  EXPECT_FALSE(batched_.Item("終了").ReadBool());

  // nowhere never gets a file name, so Commit has no file to open and returns false with the error
  // below.
  TRegManager nowhere;
  AddMainRegItems(nowhere.RegItems());
  nowhere.OnError = [this](const std::string& e) { errors_.push_back(e); };
  TRegBatch none(nowhere);
  none.WriteBool("終了", false);
  EXPECT_FALSE(none.Commit());
  EXPECT_EQ(errors_.back(), "can not create Inifile object.");
}

}  // namespace
}  // namespace poro
