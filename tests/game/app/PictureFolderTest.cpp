// The desktop's pictures folder for the grown-ups' photo list, and the files listed from it.
#include "game/app/PictureFolder.h"

#include "tests/engine/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

TEST(PictureFolder, FollowsTheDesktopsUserDirsAndFallsBackToPicturesThenHome)
{
    prefs_test::TempFolder temp;
    const std::filesystem::path home = temp.Path() / "home";
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(home / "Bilder");
    std::filesystem::create_directories(home / "Pictures");
    std::filesystem::create_directories(temp.Path() / "elsewhere");
    // This map takes the place of the real environment. The lookup below refers to it, so a later
    // change reaches the next Find.
    std::map<std::string, std::string> variables{{"HOME", home.string()}};
    const auto environment = [&variables](const std::string& name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // Opening the file empties it, so it holds one setting at a time. The stream closes at the end
    // of the statement, so the text is on disk before Find reads it.
    const auto userDirs = [&home](const std::string& line) {
        std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by the desktop\n" << line << "\n";
    };

    // $HOME inside the quotes is replaced by the home folder.
    userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    EXPECT_EQ(PictureFolder::Find(environment), home / "Bilder");
    // A value that is no absolute folder, or one that does not exist, is passed over.
    for (const char* line : {"XDG_PICTURES_DIR=\"Bilder\"", "XDG_PICTURES_DIR=\"$HOME/Gone\"", "XDG_PICTURES_DIR=$HOME/Bilder"}) {
        userDirs(line);
        EXPECT_EQ(PictureFolder::Find(environment), home / "Pictures") << line;
    }
    // The file still holds the last unusable line and home/Pictures exists, so this answer can
    // come only from the environment variable.
    variables["XDG_PICTURES_DIR"] = (temp.Path() / "elsewhere").string();
    EXPECT_EQ(PictureFolder::Find(environment), temp.Path() / "elsewhere");
    variables.erase("XDG_PICTURES_DIR");
    std::filesystem::remove(home / "Pictures");
    EXPECT_EQ(PictureFolder::Find(environment), home);
}

TEST(PictureFolder, ListsOnlyPicturesNewestFirstUpToTheLimit)
{
    prefs_test::TempFolder temp;
    // The file's time is set back by hand, so the order does not hang on how fast the files are
    // made.
    const auto touch = [&temp](const std::string& name, int secondsAgo) {
        const std::filesystem::path file = temp.Path() / name;
        std::ofstream(file) << "x";
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    };
    touch("old.jpg", 300);
    touch("new.PNG", 10);
    touch("middle.jpeg", 100);
    // The newest file of all, so it would head the list if endings were not checked. The folder
    // below has a picture's ending but is no file.
    touch("notes.txt", 1);
    std::filesystem::create_directories(temp.Path() / "folder.jpg");
    const auto names = [](const std::vector<std::filesystem::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(f.filename().string());
        return out;
    };
    EXPECT_EQ(names(PictureFolder::Pictures(temp.Path(), 10)), (std::vector<std::string>{"new.PNG", "middle.jpeg", "old.jpg"}));
    // The limit applies after sorting: of the ages 10, 100 and 300 seconds, the oldest drops out.
    EXPECT_EQ(names(PictureFolder::Pictures(temp.Path(), 2)), (std::vector<std::string>{"new.PNG", "middle.jpeg"}));
    EXPECT_TRUE(PictureFolder::Pictures(temp.Path() / "missing", 10).empty());
}

} // namespace
