// Lines: loading and saving files byte for byte, and editing by logical lines.
#include "text/editor_strings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "doc_fixture.h"
#include "platform/file_io.h"

namespace poro {
namespace {

namespace fs = std::filesystem;
using testing::DocFixture;

// Each instance names its folder by process id and a counter, so folders made in one run never
// share a name; the destructor deletes it with all its contents.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("lines-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  // One counter is shared by every instance.
  static inline int counter_ = 0;
  fs::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before anything loads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  // Reads back through the program's own ReadWholeFile rather than a stream.
  return std::string(ReadWholeFile(path).View());
}

struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;
  std::string attrs;
  std::string saved;  // what saving writes back
};

TEST(LinesFile, LoadingCutsLinesAndSavingWritesCrLf) {
  // The lead byte 0x82 comes just before the CR; the loader must not take the CR as its trail
  // byte.
  const std::string lead_cr = std::string("\x82\r\nx", 4);
  std::string block_edge(8191, 'a');
  block_edge += "\r\nb";  // the CR is byte 8192 (1-based), the LF byte 8193
  // Breaks of any kind load as rows but save as CR LF, so "a\rb\nc" is written back as
  // "a\r\nb\r\nc"; bytes from 0x1A on are neither loaded nor saved.
  const std::vector<LoadCase> cases = {
      {"CR LF then a last line without break", "a\r\nb", {"a", "b"}, "CE", "a\r\nb"},
      {"final break gives no empty row", "a\r\nb\r\n", {"a", "b"}, "CC", "a\r\nb\r\n"},
      {"CR, LF and CR LF", "a\rb\nc", {"a", "b", "c"}, "CCE", "a\r\nb\r\nc"},
      {"CR LF across the 8192-byte boundary is one break",
       block_edge,
       {std::string(8191, 'a'), "b"},
       "CE",
       block_edge},
      {"0x1A ends the text",
       "a\r\nb\x1A"
       "c\r\nd",
       {"a", "b"},
       "CE",
       "a\r\nb"},
      {"empty file", "", {}, "", ""},
      {"NUL is an ordinary byte",
       std::string("a\0b\r\n\0", 6),
       {std::string("a\0b", 3), std::string("\0", 1)},
       "CE",
       std::string("a\0b\r\n\0", 6)},
      {"a lead byte before CR LF does not swallow the break",
       lead_cr,
       {"\x82", "x"},
       "CE",
       lead_cr},
      {"blank lines", "\r\n\r\n", {"", ""}, "CC", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    DocFixture f;
    // The constructor with a view is used here; the other tests pass only the document.
    TEditorStrings lines(f.doc, &f.view);
    WriteBytes(dir.File("in.txt"), c.bytes);
    lines.LoadFromFile(dir.File("in.txt"));
    EXPECT_EQ(f.Rows(), c.rows) << c.name;
    EXPECT_EQ(f.Attrs(), c.attrs) << c.name;
    lines.SaveToFile(dir.File("out.txt"));
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.saved) << c.name;
  }
}

TEST(LinesFile, RemembersBytesAfterTheEofMark) {
  TempDir dir;
  DocFixture f;
  TEditorStrings lines(f.doc);
  WriteBytes(dir.File("z.txt"),
             "ab\x1A"
             "cdef");
  lines.LoadFromFile(dir.File("z.txt"));
  EXPECT_TRUE(f.doc.EofMark.Found);
  // BytesAfter counts the bytes after the 0x1A mark: "cdef" gives 4.
  EXPECT_EQ(f.doc.EofMark.BytesAfter, 4);
  WriteBytes(dir.File("plain.txt"), "ab");
  // A file without the mark clears Found left over from the earlier load.
  lines.LoadFromFile(dir.File("plain.txt"));
  EXPECT_FALSE(f.doc.EofMark.Found);
}

// The same rewriting of CR, LF and CR LF as Normalize, expected after a load and save.
std::string NormalizeBreaks(const std::string& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' || t[i] == '\n') {
      out += "\r\n";
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

TEST(LinesFile, RandomBytesRoundTripAfterNormalisingBreaks) {
  std::mt19937 rng(77);
  // The alphabet holds Shift-JIS lead bytes (0x82, 0xE0, 0xFC), bytes that look like trail bytes
  // or a backslash (0x40, 0x5C) and bytes that are not lead bytes, but no 0x1A, so each file loads
  // whole.
  const unsigned char alphabet[] = {'a',  ' ',  '\r', '\n', 0x00, 0x82, 0x40, 0x5C,
                                    0xE0, 0xFC, 0x80, 0xA0, 0xFF, 0xB1, '\t'};
  for (int round = 0; round < 30; ++round) {
    std::string bytes;
    // A third of rounds use 8190 to 8195 bytes, around the 8192-byte block boundary.
    const std::size_t len = rng() % 3 == 0 ? 8190 + rng() % 6 : rng() % 20000;
    for (std::size_t i = 0; i < len; ++i)
      bytes.push_back(static_cast<char>(alphabet[rng() % sizeof alphabet]));
    // Only every fifth round with more than 8193 bytes, so indexes 8191 and 8192 exist.
    if (round % 5 == 0 && bytes.size() > 8193) {
      bytes[8191] = '\r';  // a CR LF pair split across the 8192-byte block boundary
      bytes[8192] = '\n';
    }
    TempDir dir;
    DocFixture f;
    TEditorStrings lines(f.doc);
    WriteBytes(dir.File("r.txt"), bytes);
    lines.LoadFromFile(dir.File("r.txt"));
    // Saving over the file just loaded also exercises replacing a file that exists.
    lines.SaveToFile(dir.File("r.txt"));
    ASSERT_EQ(ReadBytes(dir.File("r.txt")), NormalizeBreaks(bytes)) << "round " << round;
  }
}

TEST(LinesFile, AFailedLoadLeavesTheDocumentAsItWas) {
  TempDir dir;
  DocFixture f;
  TEditorStrings lines(f.doc);
  lines.SetTextStr("keep\r\nme");
  // Row 0 "keep\r\n" becomes "kept\r\n", leaving both content and an undo entry that the failed
  // loads must keep.
  f.doc.ReplaceRows(0, 1, "kept\r\n");
  EXPECT_THROW(lines.LoadFromFile(dir.File("missing.txt")), EFileError);
  fs::create_directories(dir.File("folder"));
  EXPECT_THROW(lines.LoadFromFile(dir.File("folder")), EFileError);
  EXPECT_EQ(lines.GetTextStr(), "kept\r\nme");
  EXPECT_TRUE(f.doc.UndoObj().CanUndo());
}

TEST(LinesFile, SavingReplacesTheFileSafely) {
  TempDir dir;
  DocFixture f;
  TEditorStrings lines(f.doc);
  lines.SetTextStr("new text");
  // Permission bits survive.
  WriteBytes(dir.File("mode.txt"), "old");
  ::chmod(dir.File("mode.txt").c_str(), 0640);
  lines.SaveToFile(dir.File("mode.txt"));
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("mode.txt").c_str(), &st), 0);
  // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(dir.File("mode.txt")), "new text");
  // A symbolic link stays a link; its target gets the text.
  WriteBytes(dir.File("target.txt"), "old");
  fs::create_symlink(dir.File("target.txt"), dir.File("link.txt"));
  lines.SaveToFile(dir.File("link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.txt")));
  EXPECT_EQ(ReadBytes(dir.File("target.txt")), "new text");
  // A failure reports an error and leaves what was there.
  fs::create_directories(dir.File("adir"));
  // A folder at the path cannot be replaced by a file; it must still be there.
  EXPECT_THROW(lines.SaveToFile(dir.File("adir")), EFileError);
  EXPECT_TRUE(fs::is_directory(dir.File("adir")));
  EXPECT_THROW(lines.SaveToFile(dir.File("no/such/folder/f.txt")), EFileError);
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir.File(""))) {
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST(Lines, EditingByLines) {
  DocFixture f;
  TEditorStrings lines(f.doc, &f.view);
  // Adding to an empty document gives index 0 and a line that ends with a break.
  EXPECT_EQ(lines.Add("one"), 0);
  EXPECT_EQ(f.Attrs(), "C");
  lines.SetTextStr("a\r\nb");  // ends without a break
  // After a last line without a break, b gets one and the new line c becomes the last line without
  // a break.
  EXPECT_EQ(lines.Add("c"), 2);
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(f.Attrs(), "CCE");
  // Insert gives a, x, b, c; Put gives A, x, b, c; deleting index 2 removes b.
  lines.Insert(1, "x");
  lines.Put(0, "A");
  lines.Delete(2);
  EXPECT_EQ(lines.GetTextStr(), "A\r\nx\r\nc");
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_THROW(lines.Get(3), EStringListError);
  EXPECT_THROW(lines.Put(5, "x"), EStringListError);
  lines.Delete(7);  // past the end: nothing
  EXPECT_EQ(lines.GetTextStr(), "A\r\nx\r\nc");
  // A single trailing LF, or CR, is a line break: one row ending with a break and no empty row
  // after it.
  lines.SetTextStr("t\n");
  EXPECT_EQ(f.Attrs(), "C");
  lines.SetTextStr("t\r");
  EXPECT_EQ(f.Attrs(), "C");
}

TEST(Lines, WithWordWrapLinesAreLogicalAndTheCachedMappingStaysRight) {
  DocFixture f;
  // A wrap width of 20 with lines up to 69 bytes folds many lines into several rows, so rows
  // outnumber lines.
  f.doc.WrapOption().SetWrapByte(20);
  f.doc.SetWordWrap(true);
  TEditorStrings lines(f.doc, &f.view);
  std::string text;
  std::mt19937 rng(3);
  for (int i = 0; i < 60; ++i)
    text += std::string(rng() % 70, static_cast<char>('a' + i % 26)) + "\r\n";
  lines.SetTextStr(text);
  ASSERT_GT(f.doc.Count(), 60);  // folded
  EXPECT_EQ(lines.Count(), 60);
  for (int step = 0; step < 300; ++step) {
    const std::int64_t i = static_cast<std::int64_t>(rng() % static_cast<unsigned>(lines.Count()));
    switch (rng() % 4) {
      case 0:
        lines.Put(i, lines.Get(i) + std::string(rng() % 30, 'x'));
        break;
      case 1:
        lines.Insert(i, std::string(rng() % 50, 'n'));
        break;
      case 2:
        if (lines.Count() > 2) lines.Delete(i);
        break;
      case 3:
        f.doc.ReplaceRows(0, 0, "z\r\n");
        break;  // a change behind the facade's back
    }
    // The cached answers must equal those of a fresh facade.
    TEditorStrings fresh(f.doc);
    ASSERT_EQ(lines.Count(), fresh.Count()) << step;
    const std::int64_t probe =
        static_cast<std::int64_t>(rng() % static_cast<unsigned>(fresh.Count()));
    ASSERT_EQ(lines.LineToRow(probe), fresh.LineToRow(probe)) << step;
    ASSERT_EQ(lines.Get(probe), fresh.Get(probe)) << step;
  }
  // One index past the last line reads as empty, while two past throw when mapped to a row.
  EXPECT_EQ(lines.Get(lines.Count()), "");
  EXPECT_THROW(lines.LineToRow(lines.Count() + 1), EStringListError);
}

// A last line without a line break is a line like any other: emptying it keeps it, and an
// empty line added after it is a line.
TEST(Lines, TheLastLineWithoutBreakIsALineLikeAnyOther) {
  for (const bool wrap : {false, true}) {
    DocFixture f;
    f.doc.WrapOption().SetWrapByte(20);
    f.doc.SetWordWrap(wrap);
    TEditorStrings lines(f.doc, &f.view);
    lines.SetTextStr("a\r\nb");
    // Emptying the last line keeps it as an empty raEof row, so the text ends right after "a\r\n".
    lines.Put(1, "");
    EXPECT_EQ(lines.Count(), 2) << wrap;
    EXPECT_EQ(lines.Get(1), "") << wrap;
    EXPECT_EQ(lines.GetTextStr(), "a\r\n") << wrap;
    EXPECT_EQ(f.Attrs(), "CE") << wrap;
    lines.Put(1, "b2");
    EXPECT_EQ(lines.GetTextStr(), "a\r\nb2") << wrap;

    EXPECT_EQ(lines.Add(""), 2) << wrap;
    EXPECT_EQ(lines.Count(), 3) << wrap;
    EXPECT_EQ(lines.Get(2), "") << wrap;
    EXPECT_EQ(lines.GetTextStr(), "a\r\nb2\r\n") << wrap;
    EXPECT_EQ(lines.Add(""), 3) << wrap;  // after the empty last line too
    EXPECT_EQ(lines.Count(), 4) << wrap;
    EXPECT_EQ(lines.GetTextStr(), "a\r\nb2\r\n\r\n") << wrap;

    // Undo takes back each step exactly, with the same lines.
    f.doc.Undo();
    EXPECT_EQ(lines.Count(), 3) << wrap;
    f.doc.Undo();
    EXPECT_EQ(lines.Count(), 2) << wrap;
    EXPECT_EQ(lines.GetTextStr(), "a\r\nb2") << wrap;
    f.doc.Undo();
    EXPECT_EQ(lines.Count(), 2) << wrap;
    EXPECT_EQ(lines.Get(1), "") << wrap;
    // The two redos bring back "b2" and the first Add.
    f.doc.Redo();
    f.doc.Redo();
    EXPECT_EQ(lines.Count(), 3) << wrap;
    EXPECT_EQ(lines.GetTextStr(), "a\r\nb2\r\n") << wrap;

    // A single line without a break, emptied, is still one line; deleting it empties the text.
    lines.SetTextStr("only");
    lines.Put(0, "");
    EXPECT_EQ(lines.Count(), 1) << wrap;
    lines.Delete(0);
    EXPECT_EQ(lines.Count(), 0) << wrap;
    EXPECT_EQ(f.doc.Count(), 0) << wrap;
  }
}

// The facade against a list of lines and whether the last one ends with a line break, with
// word wrap off and on: the text, the line count and every line after each change, and the
// texts back after undoing and redoing all of them.
TEST(Lines, RandomChangesMatchAListOfLines) {
  std::mt19937 rng(5);
  for (const bool wrap : {false, true}) {
    for (int round = 0; round < 20; ++round) {
      DocFixture f;
      f.doc.WrapOption().SetWrapByte(20);
      f.doc.SetWordWrap(wrap);
      TEditorStrings lines(f.doc, &f.view);
      std::vector<std::string> model;
      bool terminated = false;
      // Each line but the last gets CR LF; the last gets one only when terminated.
      auto text_of = [&] {
        std::string t;
        for (std::size_t i = 0; i < model.size(); ++i) {
          t += model[i];
          if (i + 1 < model.size() || terminated) t += "\r\n";
        }
        return t;
      };
      auto random_line = [&] {
        static const char* const kParts[] = {"", "a", "xyz ", "\x82\xA0", "0123456789"};
        std::string s;
        for (int k = static_cast<int>(rng() % 4); k > 0; --k)
          s += kParts[rng() % 5];
        return s;
      };
      std::vector<std::string> texts{text_of()};
      for (int step = 0; step < 40; ++step) {
        const auto count = static_cast<std::int64_t>(model.size());
        const std::string s = random_line();
        // i may equal count, standing for the end; Put and Delete skip that value with continue,
        // which also adds no entry to texts.
        const auto i = static_cast<std::int64_t>(rng() % static_cast<unsigned>(count + 1));
        switch (rng() % 4) {
          case 0:
            if (i == count) continue;
            lines.Put(i, s);
            model[static_cast<std::size_t>(i)] = s;
            break;
          case 1:
            lines.Insert(i, s);
            if (i == count) {
              // Appending to an empty text gives a line with a break; otherwise the new last line
              // keeps the old last line's state.
              terminated = count == 0 || terminated;
              model.push_back(s);
            } else {
              model.insert(model.begin() + i, s);
            }
            break;
          case 2:
            lines.Add(s);
            terminated = count == 0 || terminated;
            model.push_back(s);
            break;
          case 3:
            if (i == count) continue;
            lines.Delete(i);
            // Deleting the last line leaves the line before it as the last, with its break.
            if (i == count - 1) terminated = true;
            model.erase(model.begin() + i);
            break;
        }
        texts.push_back(text_of());
        const std::string at =
            (wrap ? "wrap " : "") + std::to_string(round) + "/" + std::to_string(step);
        ASSERT_EQ(lines.GetTextStr(), texts.back()) << at;
        ASSERT_EQ(lines.Count(), static_cast<std::int64_t>(model.size())) << at;
        for (std::size_t k = 0; k < model.size(); ++k)
          ASSERT_EQ(lines.Get(static_cast<std::int64_t>(k)), model[k]) << at << " line " << k;
      }
      // Each undo must give the text before the matching step, each redo the text after it.
      for (std::size_t k = texts.size() - 1; k > 0; --k) {
        f.doc.Undo();
        ASSERT_EQ(lines.GetTextStr(), texts[k - 1]) << round << " undo " << k;
      }
      for (std::size_t k = 1; k < texts.size(); ++k) {
        f.doc.Redo();
        ASSERT_EQ(lines.GetTextStr(), texts[k]) << round << " redo " << k;
      }
    }
  }
}

}  // namespace
}  // namespace poro
