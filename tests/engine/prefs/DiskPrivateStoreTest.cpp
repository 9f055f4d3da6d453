// The private folder on disk as the stores see it: names below the root, folders readied for
// the user only, and listings that show each stored file once, whatever a killed write left.
#include "engine/prefs/DiskPrivateStore.h"

#include "PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using prefs_test::TempFolder;
using prefs_test::WriteBytes;

bool Accept(const std::string&, std::string&) { return true; }

TEST(DiskPrivateStore, ListsEachStoredFileOnceByItsOwnName)
{
    TempFolder folder;
    engine::DiskPrivateStore store(folder.Path() / "private");
    std::string problem;
    ASSERT_TRUE(store.MakeFolder("games", problem)) << problem;
    struct stat info {};
    ASSERT_EQ(::stat((folder.Path() / "private" / "games").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(store.Write("games/a.game", "first", problem)) << problem;
    ASSERT_TRUE(store.Write("games/a.game", "second", problem)) << problem; // keeps a.game.bak
    const std::filesystem::path games = store.PathOf("games");
    WriteBytes(games / "b.game.bak", "moved aside by an interrupted write");
    WriteBytes(games / "a.game.tmp.Ab12Cd", "left by a kill");
    WriteBytes(games / "a.game.bak.tmp.Xy34Zw", "left by a kill");
    std::filesystem::create_directory(games / "sub");
    ASSERT_TRUE(store.Write("top.txt", "beside the folder", problem)) << problem;

    EXPECT_EQ(store.List("games"), (std::vector<std::string>{"games/a.game", "games/b.game"}));
    EXPECT_EQ(store.List(""), (std::vector<std::string>{"top.txt"}));
    EXPECT_TRUE(store.List("nowhere").empty());
    EXPECT_EQ(store.Where("games/a.game"), (games / "a.game").string());
    EXPECT_EQ(store.BackupWhere("games/a.game"), (games / "a.game.bak").string());

    // A file with only its backup loads from the backup; removing a name removes both copies.
    EXPECT_EQ(store.Load("games/b.game", Accept, 1024).Result, engine::IPrivateStore::Outcome::LoadedBackup);
    EXPECT_TRUE(store.Remove("games/a.game"));
    EXPECT_EQ(store.List("games"), (std::vector<std::string>{"games/b.game"}));
}

} // namespace
