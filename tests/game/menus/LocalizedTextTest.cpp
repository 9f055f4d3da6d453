/*
 * Checks when localised labels take their text and how they follow a change of language. The
 * fixture writes a manager template and a small table to a temporary folder, points the resources
 * at it and builds labels in a headless world. A LocalizedText fills its labels on its first
 * active frame and joins the manager's ChangedLanguage list; from then on SetSavedLanguage updates
 * it within the call, with no frame between. Since the manager is shared, setup and teardown order
 * matter.
 */
#include "game/localisation/LocalizedText.h"

#include "game/localisation/InternationalizationManager.h"

#include "tests/support/World.h"

#include "engine/assets/Resources.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using Kestrune::Internationalization::InternationalizationManager;
using Kestrune::Internationalization::LocalizedString;
using Kestrune::Internationalization::LocalizedText;

// A world whose built-in resources hold the manager's template and a small table in English,
// German and Japanese, on a device set to English.
class LocalizedTextTest : public ::testing::Test {
protected:
    LocalizedTextTest()
    {
        // The process id and the test's name keep runs side by side out of each other's folders.
        _root = std::filesystem::temp_directory_path() /
                ("lurv_localized_text_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same id and name may have left behind.
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "Localization");
        std::ofstream(_root / "InternationalizationManager.json")
            << R"({"i18n": "Localization/Table", "_fallbackLanguage": "English"})";
        // In the table a line break is the two characters backslash and n, as the doubled
        // backslash writes them; the real newlines end the rows. Binary mode writes the bytes
        // unchanged.
        std::ofstream(_root / "Localization/Table.tsv", std::ios::binary)
            << "Key\ten\tde\tja\n"
               "Title\tQuit the game?\tSpiel beenden?\tゲームを終了しますか？\n"
               "Lines\tOne\\nTwo\tEins\\nZwei\t一\\n二\n"
               "Count\t{0} of {1}\t{0} von {1}\t{1}個中{0}個";
        // Set once the files exist and before a test first asks for the manager, which is to find
        // its template here.
        engine::Resources::SetRoot(_root.string());
        world.SetLanguage("en-US");
    }
    ~LocalizedTextTest() override
    {
        // The labels leave the manager's list as the world goes, so the manager goes after it.
        _world.reset();
        // The resources let go of the folder before it is deleted.
        engine::Resources::Reset();
        std::filesystem::remove_all(_root);
    }

    static InternationalizationManager& Manager() { return InternationalizationManager::Instance(); }
    // An object with a plain label and a localised text of the key.
    LocalizedText& PlainLabel(const std::string& name, const std::string& key, engine::SceneObject* parent = nullptr)
    {
        engine::SceneObject& object = world.CreateObject(name, parent);
        object.AddComponent<engine::Label>();
        return object.AddComponent<LocalizedText>(key);
    }
    static const std::string& TextOf(LocalizedText& text) { return text.GetComponent<engine::Label>()->Text(); }

    // Held by pointer so that the destructor can end the world before the other members go. The
    // reference below is bound to it, so it must be declared second and not be used after the
    // reset.
    std::unique_ptr<test::World> _world = std::make_unique<test::World>();
    test::World& world = *_world;

private:
    std::filesystem::path _root;
};

TEST_F(LocalizedTextTest, FillsBothLabelKindsBeforeTheFirstFrameAndFollowsTheSavedLanguageAtOnce)
{
    engine::SceneObject& object = world.CreateObject("Both");
    auto& plain = object.AddComponent<engine::Label>();
    auto& rich = object.AddComponent<engine::RichLabel>();
    object.AddComponent<LocalizedText>("Title");
    // Adding the component does not write the text yet; the first step does.
    EXPECT_EQ(plain.Text(), "");
    world.Step();
    EXPECT_EQ(plain.Text(), "Quit the game?");
    EXPECT_EQ(rich.Text(), "Quit the game?");

    // No step follows, so the labels must have changed by the time the call returns.
    Manager().SetSavedLanguage("de");
    EXPECT_EQ(plain.Text(), "Spiel beenden?");
    EXPECT_EQ(rich.Text(), "Spiel beenden?");
    // The labels are told the language, which picks the face of the CJK fonts.
    Manager().SetSavedLanguage("ja");
    EXPECT_EQ(plain.Text(), "ゲームを終了しますか？");
    EXPECT_EQ(plain.Language(), "ja");
    EXPECT_EQ(rich.Language(), "ja");
}

TEST_F(LocalizedTextTest, TextsOfTheTable)
{
    const struct {
        const char* name;
        const char* key;
        const char* english;
        const char* german;
    } cases[] = {
        {"a line break of the table gives two lines", "Lines", "One\nTwo", "Eins\nZwei"},
        {"a key the table lacks shows marked", "Missing", "###en###Missing###", "###de###Missing###"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended in German, so English has to be set again for the first
        // expectation.
        Manager().SetSavedLanguage("en");
        LocalizedText& text = PlainLabel(c.name, c.key);
        world.Step();
        EXPECT_EQ(TextOf(text), c.english);
        Manager().SetSavedLanguage("de");
        EXPECT_EQ(TextOf(text), c.german);
    }
}

TEST_F(LocalizedTextTest, AnAssignedStringWithArgumentsIsFormattedAtOnceAndOnEveryChange)
{
    LocalizedText& text = PlainLabel("Counter", "Title");
    world.Step();
    // Replaces the key "Title" given at creation. With 3 and 5, "{0} of {1}" becomes "3 of 5", and
    // the arguments are kept for the German pattern "{0} von {1}".
    text.SetLocalizedString(LocalizedString("Count").WithArguments({3, 5}));
    EXPECT_EQ(TextOf(text), "3 of 5");
    Manager().SetSavedLanguage("de");
    EXPECT_EQ(TextOf(text), "3 von 5");
    EXPECT_EQ(text.GetLocalizedString()->Key(), "Count");
}

TEST_F(LocalizedTextTest, AnEmptyKeyShowsAnEmptyTextAndIsReportedAtEachUpdate)
{
    LocalizedText& text = PlainLabel("NoKey", "");
    // Without a text beforehand, an empty result could also mean that the update wrote nothing.
    text.GetComponent<engine::Label>()->SetText("placeholder");
    world.Step();
    EXPECT_EQ(TextOf(text), "");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "LocalizedText: No localization key provided. (NoKey)"));
    Manager().SetSavedLanguage("de");
    // One error came from the first frame, the second from this change of language.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2u);
}

TEST_F(LocalizedTextTest, WithoutALabelItIsReportedAndStaysHarmless)
{
    auto& text = world.CreateObject("Bare").AddComponent<LocalizedText>("Title");
    // The lack of a label is reported as soon as the component is added, before a frame has run.
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "LocalizedText: No text component was found. (Bare)"));
    world.Step();
    Manager().SetSavedLanguage("de");
    // It still joins the change list, and its string can be resolved in the new language with no
    // label to show it.
    EXPECT_TRUE(text.FollowsLanguageChanges());
    ASSERT_TRUE(text.GetLocalizedString().has_value());
    EXPECT_EQ(text.GetLocalizedString()->ToString(), "Spiel beenden?");
}

TEST_F(LocalizedTextTest, HiddenLabelsFollowOnceTheyHaveRunAndNeverShownOnesWaitUntilShown)
{
    engine::SceneObject& shownOnce = world.CreateObject("ShownOnce");
    LocalizedText& early = PlainLabel("Early", "Title", &shownOnce);
    // This frame, run while the parent is visible, is what puts the early label on the change
    // list.
    world.Step();
    shownOnce.SetActive(false);

    engine::SceneObject& neverShown = world.CreateObject("NeverShown");
    // Hidden before its child exists, so the late label gets no active frame until the parent is
    // shown.
    neverShown.SetActive(false);
    LocalizedText& late = PlainLabel("Late", "Title", &neverShown);
    world.Step();

    Manager().SetSavedLanguage("de");
    EXPECT_EQ(TextOf(early), "Spiel beenden?");
    EXPECT_EQ(TextOf(late), "");
    EXPECT_FALSE(late.FollowsLanguageChanges());

    neverShown.SetActive(true);
    world.Step();
    // The first frame after showing uses the language in force now, not the English from when the
    // label was made.
    EXPECT_EQ(TextOf(late), "Spiel beenden?");
    Manager().SetSavedLanguage("en");
    EXPECT_EQ(TextOf(late), "Quit the game?");
}

TEST_F(LocalizedTextTest, ADestroyedLabelLeavesTheLanguageChangeList)
{
    LocalizedText& text = PlainLabel("Gone", "Title");
    world.Step();
    // Counted after the step, because a label joins the list only on its first frame.
    const std::size_t registered = Manager().ChangedLanguage.Size();
    engine::Destroy(text.Owner());
    // Gives the destruction a frame to take effect before the list is counted again.
    world.Step();
    EXPECT_EQ(Manager().ChangedLanguage.Size(), registered - 1);
    // A change after the removal must run through without reaching the destroyed label.
    Manager().SetSavedLanguage("de");
}

} // namespace
