#include "files/data_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace szotar {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::WriteBytes;

// A home, an XDG data and config folder and an installed program, all in a
// scratch folder; `own_dictionary` puts a dictionary into a data folder.
class Locations : public ::testing::Test {
 protected:
  fs::path Home() const { return scratch_.path() / "home"; }
  fs::path Xdg() const { return scratch_.path() / "xdg"; }
  fs::path Executable() const { return scratch_.path() / "prefix" / "bin" / "szotar"; }
  fs::path Installed() const { return scratch_.path() / "prefix" / "share" / "szotar" / "nemet"; }
  static void PutDictionary(const fs::path& data_dir) { WriteBytes(data_dir / "a01.txt", ""); }

  TempDir scratch_;
};

TEST_F(Locations, NamedRootsKeepTheColoursBesideTheDictionary) {
  const std::string home = Home().string();
  PutDictionary(Home() / ".local/share/szotar/nemet");  // passed over for a named root
  struct Case {
    const char* what;
    std::optional<fs::path> option;
    const char* environment_root;
    fs::path expected;
  } cases[] = {
      {"--root", fs::path("/r"), nullptr, "/r/szotar/nemet"},
      {"--root before $SZOTAR_ROOT", fs::path("/r"), "/env", "/r/szotar/nemet"},
      {"$SZOTAR_ROOT", std::nullopt, "/env", "/env/szotar/nemet"},
      {"relative --root", fs::path("rel"), nullptr, "rel/szotar/nemet"},
  };
  for (const Case& c : cases) {
    const DataLocation location = LocateDictionary(
        c.option, {c.environment_root, nullptr, nullptr, home.c_str()}, Executable());
    EXPECT_EQ(location.data_dir, c.expected) << c.what;
    EXPECT_EQ(location.colour_dir, c.expected) << c.what;
  }
}

TEST_F(Locations, TheUsersOwnDictionaryComesBeforeTheInstalledOne) {
  const std::string home = Home().string();
  const std::string xdg_data = (Xdg() / "data").string();
  const std::string xdg_config = (Xdg() / "config").string();
  const fs::path own = Home() / ".local/share/szotar/nemet";
  const fs::path config = Home() / ".config/szotar";
  const LocationEnvironment plain{"", nullptr, nullptr, home.c_str()};
  const LocationEnvironment xdg{nullptr, xdg_data.c_str(), xdg_config.c_str(), home.c_str()};
  const LocationEnvironment relative_xdg{nullptr, "data", "config", home.c_str()};

  // No own dictionary yet: the installed one, with the user's colours.
  DataLocation location = LocateDictionary(std::nullopt, plain, Executable());
  EXPECT_EQ(location.data_dir, Installed());
  EXPECT_EQ(location.colour_dir, config);
  location = LocateDictionary(std::nullopt, xdg, Executable());
  EXPECT_EQ(location.data_dir, Installed());
  EXPECT_EQ(location.colour_dir, Xdg() / "config" / "szotar");
  location = LocateDictionary(std::nullopt, relative_xdg, Executable());  // relative: unset
  EXPECT_EQ(location.colour_dir, config);

  // A folder without the dictionary's files does not count.
  fs::create_directories(own);
  WriteBytes(own / "szin.txt", "10\r0");
  EXPECT_EQ(LocateDictionary(std::nullopt, plain, Executable()).data_dir, Installed());

  // The user's own, with its colours beside it.
  PutDictionary(own);
  location = LocateDictionary(std::nullopt, plain, Executable());
  EXPECT_EQ(location.data_dir, own);
  EXPECT_EQ(location.colour_dir, own);
  location = LocateDictionary(std::nullopt, relative_xdg, Executable());
  EXPECT_EQ(location.data_dir, own);
  EXPECT_EQ(LocateDictionary(std::nullopt, xdg, Executable()).data_dir, Installed())
      << "XDG_DATA_HOME replaces ~/.local/share";
  PutDictionary(Xdg() / "data/szotar/nemet");
  EXPECT_EQ(LocateDictionary(std::nullopt, xdg, Executable()).data_dir,
            Xdg() / "data/szotar/nemet");
}

TEST_F(Locations, AnInstallIntoTheHomeIsTheUsersOwnDictionary) {
  const std::string home = Home().string();
  const fs::path executable = Home() / ".local/bin/szotar";
  PutDictionary(Home() / ".local/share/szotar/nemet");
  const DataLocation location =
      LocateDictionary(std::nullopt, {nullptr, nullptr, nullptr, home.c_str()}, executable);
  EXPECT_EQ(location.data_dir, Home() / ".local/share/szotar/nemet");
  EXPECT_EQ(location.colour_dir, location.data_dir);
}

TEST_F(Locations, WithoutAHomeTheInstalledDictionaryKeepsItsColours) {
  const DataLocation location = LocateDictionary(std::nullopt, {}, Executable());
  EXPECT_EQ(location.data_dir, Installed());
  EXPECT_EQ(location.colour_dir, Installed());
}

TEST_F(Locations, TheImportWritesNamedRootsOrTheUsersOwnNeverTheInstalled) {
  const std::string home = Home().string();
  const std::string xdg_data = (Xdg() / "data").string();
  EXPECT_EQ(ImportRoot(fs::path("/r"), {"/env", nullptr, nullptr, home.c_str()}), "/r");
  EXPECT_EQ(ImportRoot(std::nullopt, {"/env", nullptr, nullptr, home.c_str()}), "/env");
  EXPECT_EQ(ImportRoot(std::nullopt, {"", nullptr, nullptr, home.c_str()}),
            Home() / ".local/share");
  EXPECT_EQ(ImportRoot(std::nullopt, {nullptr, xdg_data.c_str(), nullptr, home.c_str()}),
            Xdg() / "data");
  EXPECT_EQ(ImportRoot(std::nullopt, {}), std::nullopt);
}

TEST_F(Locations, TheColourFolderIsCreatedPrivateWhenMissing) {
  const fs::path dir = Home() / ".config" / "szotar";
  fs::create_directories(Home());
  PrepareColourDirectory(dir);
  ASSERT_TRUE(fs::is_directory(dir));
  struct stat info {};
  ASSERT_EQ(::stat((Home() / ".config").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u & ~static_cast<unsigned>(umask(umask(0))));
  // An existing folder is left as it is.
  fs::permissions(Home() / ".config", fs::perms::owner_all | fs::perms::group_read);
  PrepareColourDirectory(dir);
  EXPECT_EQ(fs::status(Home() / ".config").permissions(),
            fs::perms::owner_all | fs::perms::group_read);
}

// The folder that could not be made is named with the real reason.
TEST_F(Locations, AColourFolderThatCannotBeMadeIsNamedWithItsReason) {
  fs::create_directories(Home());
  test_support::WriteBytes(Home() / "plain-file", "");
  EXPECT_EQ(PrepareColourDirectory(Home() / "plain-file" / "szotar"),
            "szotar: " + (Home() / "plain-file" / "szotar").string() + ": Not a directory");

  const fs::path locked = Home() / "locked";
  fs::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  // The scratch folders are private; the other user must reach `locked`.
  const fs::path temporary = fs::temp_directory_path();
  for (fs::path up = locked.parent_path(); up.string().size() > temporary.string().size();
       up = up.parent_path())
    ::chmod(up.c_str(), 0755);
  // Root may write anywhere: the folder is tried as another user.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const auto reason = PrepareColourDirectory(locked / ".config" / "szotar");
    ::_exit(reason == "szotar: " + (locked / ".config").string() + ": Permission denied" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(PrepareColourDirectory(Home() / "fine" / "szotar"), std::nullopt);
}

TEST_F(Locations, TheUsersOwnAndTheInstalledOneAreBothSearched) {
  const std::string home = Home().string();
  const LocationEnvironment plain{nullptr, nullptr, nullptr, home.c_str()};
  const fs::path own = Home() / ".local/share/szotar/nemet";
  using Folders = std::vector<fs::path>;
  // Without an own dictionary: the installed one alone, unmarked.
  PutDictionary(Installed());
  DataLocation location = LocateDictionary(std::nullopt, plain, Executable());
  EXPECT_EQ(location.dictionaries.folders, Folders{Installed()});
  EXPECT_EQ(location.dictionaries.marks, std::vector<std::string>(1));
  // With one: both, the user's own first, szin.txt beside it.
  PutDictionary(own);
  location = LocateDictionary(std::nullopt, plain, Executable());
  EXPECT_EQ(location.data_dir, own);
  EXPECT_EQ(location.colour_dir, own);
  EXPECT_EQ(location.dictionaries.folders, (Folders{own, Installed()}));
  EXPECT_FALSE(location.dictionaries.AnyMarked());
  // --root searches one.
  location = LocateDictionary(fs::path("/r"), plain, Executable());
  EXPECT_EQ(location.dictionaries.folders, Folders{"/r/szotar/nemet"});
  // An installed folder without the files is not searched beside the own.
  fs::remove(Installed() / "a01.txt");
  EXPECT_EQ(LocateDictionary(std::nullopt, plain, Executable()).dictionaries.folders, Folders{own});
}

TEST_F(Locations, TheSameFolderIsSearchedOnce) {
  const std::string home = Home().string();
  const LocationEnvironment plain{nullptr, nullptr, nullptr, home.c_str()};
  const fs::path own = Home() / ".local/share/szotar/nemet";
  PutDictionary(own);
  // The installed folder reached through a link to the own one.
  fs::create_directories(Installed().parent_path());
  fs::create_directory_symlink(own, Installed());
  const fs::path other = scratch_.path() / "deu-eng";
  PutDictionary(other / "szotar/nemet");
  PutDictionary(scratch_.path() / "list");
  const std::vector<std::string> more = {other.string(), (scratch_.path() / "list").string(),
                                         other.string() + "/szotar/nemet", own.string()};
  const DataLocation location = LocateDictionary(std::nullopt, plain, Executable(), more);
  EXPECT_EQ(location.dictionaries.folders,
            (std::vector<fs::path>{own, other / "szotar/nemet", scratch_.path() / "list"}));
  EXPECT_EQ(location.dictionaries.marks, (std::vector<std::string>{"", more[0], more[1]}));
  EXPECT_TRUE(location.dictionaries.AnyMarked());
  // A folder that is not there yet is searched where its files would be
  // (and its first file's failure is reported there).
  const std::vector<std::string> typo = {"/nowhere"};
  EXPECT_EQ(LocateDictionary(fs::path("/r"), plain, Executable(), typo).dictionaries.folders,
            (std::vector<fs::path>{"/r/szotar/nemet", "/nowhere/szotar/nemet"}));
}

}  // namespace
}  // namespace szotar
