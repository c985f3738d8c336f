// Tests of the file-association writer in temporary XDG folders.
#include "settings/file_association.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings_test_util.h"

namespace poro {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
namespace fs = std::filesystem;

// An empty result means the extension is refused. Accepted input is trimmed, lower-cased and given
// one leading dot: "TXT" becomes ".txt", "*.vok" becomes ".vok", "name.Txt" becomes ".txt" and
// ".x/y" becomes ".xy". Inner spaces, more dots as in "a.b.c" or "..x", brackets, quotes, "$",
// "=", "&", "%", newlines and any byte above 0x7F (UTF-8 or CP932) all give "".
TEST(FileAssociation, NormalizesAndRefusesExtensions) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {".txt", ".txt"},   {"TXT", ".txt"},   {".Vok", ".vok"},     {"name.Txt", ".txt"},
      {" .c++ ", ".c++"}, {"*.vok", ".vok"}, {".a_b-c", ".a_b-c"}, {".x/y", ".xy"},
      {"", ""},           {".", ""},         {"a.b.c", ""},        {"..x", ""},
      {".tx t", ""},      {".[ch]", ""},     {".a'b", ""},         {".$x", ""},
      {".a=b", ""},       {".a&b", ""},      {".a%b", ""},         {".\xe6\x97\xa5", ""},
      {".\x83\x65", ""},  {".a\nb", ""},
  };
  // The brackets in the failure message make leading and trailing spaces in the input visible.
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeAssociationExt(c.in), c.out) << "[" << c.in << "]";
}

// Each test gets a fresh temporary folder holding separate data, config and system trees, a system
// MIME glob list and an empty executable standing in as the program.
class FileAssociationTest : public ::testing::Test {
 protected:
  FileAssociationTest() {
    folders_.DataHome = tmp_.File("data");
    folders_.ConfigHome = tmp_.File("config");
    folders_.DataDirs = {tmp_.File("system")};
    // In globs2 each line is weight:type:glob with optional flags, and "cs" makes a glob
    // case-sensitive. Which extensions already have a system type is decided only by this file.
    fs::create_directories(tmp_.File("system/mime"));
    // The system knows .txt and .text as plain text, upper case too; nothing else.
    WriteBytes(tmp_.File("system/mime/globs2"),
               "# comment\n50:text/plain:*.txt\n50:text/plain:*.text\n"
               "50:text/x-csrc:*.c\n50:text/x-c++src:*.C:cs\n");
    fs::create_directories(tmp_.File("bin"));
    // The file is made with owner rwx permissions so that it exists and is executable. Exec lines
    // are then checked against this absolute path.
    program_ = tmp_.File("bin/PoroEditor");
    WriteBytes(program_, "");
    fs::permissions(program_, fs::perms::owner_all);
  }

  // An empty argument selects program_. RunCommand only records argv in commands_ and reports exit
  // 0, and HasProgram claims every tool exists, so tests can see which refresh commands would run
  // without spawning any.
  TFileExtLink Link(const std::string& program = std::string()) {
    TFileExtLink link(folders_, program.empty() ? program_ : program);
    link.RunCommand = [this](const std::vector<std::string>& argv) {
      commands_.push_back(argv);
      return 0;
    };
    link.HasProgram = [](const std::string&) { return true; };
    return link;
  }

  // rel is appended to DataHome as it stands, so it must begin with "/".
  std::string Data(const std::string& rel) const { return ReadBytes(folders_.DataHome + rel); }
  std::string MimeApps() const { return ReadBytes(folders_.ConfigHome + "/mimeapps.list"); }
  bool DataExists(const std::string& rel) const { return fs::exists(folders_.DataHome + rel); }

  TempFolder tmp_;
  TXdgFolders folders_;
  std::string program_;
  std::vector<std::vector<std::string>> commands_;
};

TEST_F(FileAssociationTest, WritesDesktopFilePackagesAndDefaults) {
  TFileExtLink link = Link();
  // ".VOK" is normalized to ".vok", and the report keeps one entry per input in input order.
  TAssociationReport r = link.Associate({".txt", ".VOK"});
  EXPECT_TRUE(r.AllOk());
  ASSERT_EQ(r.Extensions.size(), 2u);
  EXPECT_EQ(r.Extensions[0].MimeType, "text/plain");
  // .txt takes text/plain from the system globs2. .vok has no system type, so it gets a private
  // type of its own.
  EXPECT_EQ(r.Extensions[1].MimeType, "text/x-poroeditor-vok");

  std::string desktop = Data("/applications/poroeditor.desktop");
  EXPECT_NE(desktop.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << desktop;
  // The program path is quoted and followed by %F, the desktop-entry field code for a list of
  // files.
  EXPECT_NE(desktop.find("\nExec=\"" + program_ + "\" %F\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nMimeType=text/plain;text/x-poroeditor-vok;\n"), std::string::npos);
  // Extensions are recorded here without dots, and the same list comes back with dots from
  // AssociatedExtensions below.
  EXPECT_NE(desktop.find("\nX-PoroEditor-Extensions=txt;vok;\n"), std::string::npos);
  // The same desktop id as the installed entry, which this one hides: it keeps the program's icon.
  EXPECT_NE(desktop.find("\nIcon=poroeditor\n"), std::string::npos) << desktop;

  // A package only for the extension the system has no type for.
  EXPECT_FALSE(DataExists("/mime/packages/poroeditor-txt.xml"));
  // The package is written only for the private type. It gives the glob and makes the type a
  // subclass of text/plain.
  std::string xml = Data("/mime/packages/poroeditor-vok.xml");
  EXPECT_NE(xml.find("<mime-type type=\"text/x-poroeditor-vok\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<glob pattern=\"*.vok\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<sub-class-of type=\"text/plain\"/>"), std::string::npos);

  EXPECT_EQ(MimeApps(),
            "[Default Applications]\ntext/plain=poroeditor.desktop;\n"
            "text/x-poroeditor-vok=poroeditor.desktop;\n");
  using Argv = std::vector<std::string>;
  // The MIME database is refreshed before the desktop database.
  EXPECT_EQ(commands_,
            (std::vector<Argv>{{"update-mime-database", folders_.DataHome + "/mime"},
                               {"update-desktop-database", folders_.DataHome + "/applications"}}));
  EXPECT_EQ(link.AssociatedExtensions(), (std::vector<std::string>{".txt", ".vok"}));
}

TEST_F(FileAssociationTest, SecondRunWritesAndRunsNothing) {
  Link().Associate({".txt", ".vok"});
  std::string desktop = Data("/applications/poroeditor.desktop");
  std::string apps = MimeApps();
  // The modification time is kept so the second run can show the package was not rewritten, not
  // merely rewritten with the same bytes.
  auto stamp = fs::last_write_time(folders_.DataHome + "/mime/packages/poroeditor-vok.xml");
  commands_.clear();

  // The same set in another spelling must change no file and run no command.
  TAssociationReport r = Link().Associate({"TXT", "vok"});
  EXPECT_TRUE(r.AllOk());
  EXPECT_TRUE(r.FilesChanged.empty());
  EXPECT_TRUE(commands_.empty());
  EXPECT_EQ(Data("/applications/poroeditor.desktop"), desktop);
  EXPECT_EQ(MimeApps(), apps);
  EXPECT_EQ(fs::last_write_time(folders_.DataHome + "/mime/packages/poroeditor-vok.xml"), stamp);

  // Adding one more extension leaves the earlier ones in place.
  r = Link().Associate({".md"});
  EXPECT_TRUE(r.AllOk());
  // The record stays sorted: "md" goes before the earlier "txt" and "vok".
  EXPECT_NE(Data("/applications/poroeditor.desktop").find("X-PoroEditor-Extensions=md;txt;vok;"),
            std::string::npos);
}

TEST_F(FileAssociationTest, KeepsOtherEntriesAndRemovesExactly) {
  // The config folder is created first so that an existing mimeapps.list can be seeded.
  fs::create_directories(folders_.ConfigHome);
  const std::string before =
      "[Added Associations]\ntext/plain=other.desktop;\n\n"
      "[Default Applications]\ntext/plain=gedit.desktop;\nimage/png=viewer.desktop;\n";
  WriteBytes(folders_.ConfigHome + "/mimeapps.list", before);

  EXPECT_TRUE(Link().Associate({".txt", ".text", ".vok"}).AllOk());
  // For text/plain, poroeditor.desktop is put in front of the existing gedit default. Other
  // sections and entries are kept, and the new type is appended at the end of its section.
  EXPECT_EQ(MimeApps(),
            "[Added Associations]\ntext/plain=other.desktop;\n\n"
            "[Default Applications]\ntext/plain=poroeditor.desktop;gedit.desktop;\n"
            "image/png=viewer.desktop;\ntext/x-poroeditor-vok=poroeditor.desktop;\n");

  // .text still needs text/plain: removing .txt withdraws nothing but the record.
  commands_.clear();
  // Only the desktop file's record changes here, so only update-desktop-database runs.
  TAssociationReport r = Link().Remove({".txt"});
  EXPECT_TRUE(r.AllOk());
  EXPECT_NE(MimeApps().find("text/plain=poroeditor.desktop;gedit.desktop;"), std::string::npos);
  EXPECT_NE(Data("/applications/poroeditor.desktop").find("X-PoroEditor-Extensions=text;vok;"),
            std::string::npos);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0][0], "update-desktop-database");

  commands_.clear();
  // Dropping the private type deletes its package, so both databases are refreshed.
  EXPECT_TRUE(Link().Remove({".vok"}).AllOk());
  EXPECT_FALSE(DataExists("/mime/packages/poroeditor-vok.xml"));
  EXPECT_EQ(commands_.size(), 2u);
  std::string desktop = Data("/applications/poroeditor.desktop");
  EXPECT_NE(desktop.find("\nMimeType=text/plain;\n"), std::string::npos) << desktop;

  // The last extension removed: the file is as before and the desktop file is gone.
  EXPECT_TRUE(Link().Remove({".text"}).AllOk());
  // After the last removal, mimeapps.list matches the seeded text byte for byte.
  EXPECT_EQ(MimeApps(), before);
  EXPECT_FALSE(DataExists("/applications/poroeditor.desktop"));
  EXPECT_TRUE(Link().AssociatedExtensions().empty());

  // Removing what is not associated changes nothing.
  commands_.clear();
  // Removing an extension that is not associated writes nothing and runs nothing.
  r = Link().Remove({".vok"});
  EXPECT_TRUE(r.FilesChanged.empty());
  EXPECT_TRUE(commands_.empty());
}

TEST_F(FileAssociationTest, SynchronizeRemovesWhatTheListNoLongerHolds) {
  Link().Associate({".vok", ".abc"});
  TAssociationReport r = Link().Synchronize({".abc", ".def"});
  EXPECT_TRUE(r.AllOk());
  EXPECT_EQ(Link().AssociatedExtensions(), (std::vector<std::string>{".abc", ".def"}));
  EXPECT_FALSE(DataExists("/mime/packages/poroeditor-vok.xml"));
  EXPECT_TRUE(DataExists("/mime/packages/poroeditor-def.xml"));
  EXPECT_EQ(MimeApps().find("vok"), std::string::npos);
}

TEST_F(FileAssociationTest, RefusedExtensionsAreReportedOneByOne) {
  // Refused inputs get Ok false and a message containing the checked text. Only the valid .vok is
  // written, and the directory loop shows that no package exists for any refused input.
  TAssociationReport r = Link().Associate({".vok", ".a b", "*.[ch]", ".x'y", "."});
  EXPECT_FALSE(r.AllOk());
  ASSERT_EQ(r.Extensions.size(), 5u);
  EXPECT_TRUE(r.Extensions[0].Ok);
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_FALSE(r.Extensions[i].Ok) << r.Extensions[i].Ext;
    EXPECT_NE(r.Extensions[i].Message.find("使えません"), std::string::npos);
  }
  EXPECT_EQ(Link().AssociatedExtensions(), std::vector<std::string>{".vok"});
  for (const auto& e : fs::directory_iterator(folders_.DataHome + "/mime/packages"))
    EXPECT_EQ(e.path().filename(), "poroeditor-vok.xml");
}

TEST_F(FileAssociationTest, AFileThatCannotBeWrittenFailsItsExtensionOnly) {
  // A folder where the package file should go makes that one write fail.
  fs::create_directories(folders_.DataHome + "/mime/packages/poroeditor-bad.xml");
  TAssociationReport r = Link().Associate({".bad", ".vok"});
  ASSERT_EQ(r.Extensions.size(), 2u);
  EXPECT_FALSE(r.Extensions[0].Ok);
  EXPECT_FALSE(r.Extensions[0].Message.empty());
  EXPECT_TRUE(r.Extensions[1].Ok);
  // The failed .bad is not recorded, while .vok in the same call still is.
  EXPECT_EQ(Link().AssociatedExtensions(), std::vector<std::string>{".vok"});
}

TEST_F(FileAssociationTest, ExecLineNamesTheRealPathSafely) {
  // A symbolic link is resolved: the command names the program itself.
  fs::create_symlink(program_, tmp_.File("link"));
  // The symbolic link is resolved, so the Exec line names program_ rather than the link.
  Link(tmp_.File("link")).Associate({".vok"});
  EXPECT_NE(Data("/applications/poroeditor.desktop").find("\nExec=\"" + program_ + "\" %F\n"),
            std::string::npos);

  // Characters a shell or a field code would read are escaped.
  std::string odd = tmp_.File("my $prog `x` \"q\" 100%\\");
  WriteBytes(odd, "");
  Link(odd).Associate({".vok"});
  std::string expected =
      "\nExec=\"" + tmp_.File("my \\\\$prog \\\\`x\\\\` \\\\\"q\\\\\" 100%%\\\\\\\\") + "\" %F\n";
  EXPECT_NE(Data("/applications/poroeditor.desktop").find(expected), std::string::npos)
      << Data("/applications/poroeditor.desktop");

  // A relative or multi-line path is refused for every extension.
  for (const std::string& bad : {std::string("PoroEditor"), tmp_.File("a\nb")}) {
    // A relative name or a path containing a newline fails every extension in the call.
    TAssociationReport r = Link(bad).Associate({".vok", ".txt"});
    EXPECT_FALSE(r.AllOk());
    ASSERT_EQ(r.Extensions.size(), 2u);
    EXPECT_FALSE(r.Extensions[0].Ok);
    EXPECT_FALSE(r.Extensions[1].Ok);
  }
}

TEST_F(FileAssociationTest, MissingRefreshProgramsAreNotedAndSkipped) {
  TFileExtLink link = Link();
  // Only the MIME tool is reported present, so the desktop refresh is skipped and a single note
  // names it.
  link.HasProgram = [](const std::string& name) { return name == "update-mime-database"; };
  TAssociationReport r = link.Associate({".vok"});
  EXPECT_TRUE(r.AllOk());
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0][0], "update-mime-database");
  ASSERT_EQ(r.Notes.size(), 1u);
  EXPECT_NE(r.Notes[0].find("update-desktop-database"), std::string::npos);

  // A failing command is noted too, without failing the extension.
  link.RunCommand = [](const std::vector<std::string>&) { return 3; };
  // The command returns exit status 3. That status shows up in the note, but the extension still
  // counts as ok.
  r = link.Associate({".xyz"});
  EXPECT_TRUE(r.AllOk());
  EXPECT_NE(r.Notes[0].find("3"), std::string::npos);
}

TEST_F(FileAssociationTest, RealMimeDatabaseAcceptsThePackage) {
  // This test uses the real process spawner and PATH search, and it is skipped when the tool is
  // absent.
  TFileExtLink link(folders_, program_);  // the real spawner and PATH search
  if (!link.HasProgram("update-mime-database")) GTEST_SKIP() << "no update-mime-database";
  // The database folder is where the program looks for it.
  std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // XDG_DATA_HOME is pointed at the temporary data folder only for this call, since the tool
  // locates its database through that variable.
  setenv("XDG_DATA_HOME", folders_.DataHome.c_str(), 1);
  TAssociationReport r = link.Associate({".vok"});
  setenv("XDG_DATA_HOME", old.c_str(), 1);
  EXPECT_TRUE(r.AllOk());
  ASSERT_FALSE(r.CommandsRun.empty());
  // Any note may concern only the desktop tool, which can be missing even where the MIME tool
  // exists.
  EXPECT_TRUE(r.Notes.empty() || r.Notes[0].find("update-desktop-database") != std::string::npos)
      << r.Notes[0];
  // The real tool rebuilt globs2 under DataHome/mime, and the .vok glob appearing there shows that
  // the generated package was accepted.
  EXPECT_NE(Data("/mime/globs2").find(":text/x-poroeditor-vok:*.vok"), std::string::npos);
}

}  // namespace
}  // namespace poro
