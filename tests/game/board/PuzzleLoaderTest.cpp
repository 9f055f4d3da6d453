/*
 * Checks how a punch's archive of sprites and its record of grid positions become hidden pieces
 * with shadows and materials, and how they are released again. Some tests load the shipped
 * punches; others write a small crafted archive and record into a data folder and point the world
 * at it before loading. The loader keeps sprites, motif and a count of archive reads in static
 * state that outlives a single load, so tests that load repeatedly clear the old pieces and step
 * the world in between. Bad input must leave a log entry and no half-built pieces.
 */
#include "tests/game/board/BoardFixture.h"
#include "tests/engine/assets/ArchiveFixture.h"

#include "game/board/AssetManager.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameParticleSystem.h"

#include "engine/render/ShaderNames.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

using board_test::BoardWorld;
using board_test::CraftedData;
using board_test::NamesOf;
using board_test::RunLoad;

namespace {

// A small crafted punch: a 40 x 30 pixel picture cut into 2 x 2 pieces of 20 x 15 pixels at
// 10 pixels per unit, plus the preview, packed loose (a texture per sprite) or in atlases.
struct CraftedPunch {
    std::vector<std::string> Sprites{"p_0x0", "p_1x0", "p_0x1", "p_1x1", "p_snap_preview"};
    bool Atlas = false;
    // Sprites listed without a texture entry.
    std::set<std::string> WithoutTexture;
    // A second atlas holding these (already packed) sprites again under other names.
    bool SecondAtlas = false;

    // Builds the zip in memory. Sprites enter the manifest in the order of the Sprites list, which
    // the built pieces later follow, and loose mode adds a PNG for each sprite that is to have a
    // texture. The manifest is complete only after the loop, so it is put in front of the images
    // at the end.
    fixture::Bytes Build() const
    {
        nlohmann::json manifest = {{"version", 1}, {"textures", nlohmann::json::array()},
            {"sprites", nlohmann::json::array()}};
        std::vector<fixture::ZipEntry> entries;
        auto addTexture = [&](const std::string& name, int w, int h) {
            manifest["textures"].push_back({{"name", name}, {"file", name + ".png"}});
            entries.push_back({name + ".png", fixture::MakePng(w, h)});
        };
        if (Atlas) addTexture("atlas_0", 64, 64);
        int slot = 0;
        for (const std::string& name : Sprites) {
            const bool preview = name.ends_with("_snap_preview");
            const int w = preview ? 40 : 20;
            const int h = preview ? 30 : 15;
            std::string texture = Atlas ? "atlas_0" : name + "_tex";
            // This name is in no texture entry, so the sprite points at nothing. The check comes
            // before the one for Atlas, so it works in both modes.
            if (WithoutTexture.contains(name)) texture = "missing_" + name;
            else if (!Atlas) addTexture(texture, w, h);
            // Pieces sit at x 0, 20, 40 and then 0 again, so the fourth shares its pixels with the
            // first; the tests compare names, not image content. The preview starts at y 34 and
            // ends at 34 + 30 = 64, just within the atlas.
            const int x = Atlas ? (preview ? 0 : 20 * (slot % 3)) : 0;
            const int y = Atlas ? (preview ? 34 : 0) : 0;
            if (!preview) ++slot;
            manifest["sprites"].push_back({{"name", name}, {"texture", texture}, {"rect", {x, y, w, h}},
                {"pivot", {0.5, 0.5}}, {"pixelsPerUnit", 10}});
        }
        if (Atlas) {
            manifest["atlases"] = nlohmann::json::array({{{"name", "p"}, {"sprites", Sprites}}});
            // Takes effect only together with Atlas, since the extra sprite q_0x0 cuts its pixels
            // from atlas_0.
            if (SecondAtlas) {
                manifest["sprites"].push_back({{"name", "q_0x0"}, {"texture", "atlas_0"}, {"rect", {0, 0, 20, 15}},
                    {"pivot", {0.5, 0.5}}, {"pixelsPerUnit", 10}});
                manifest["atlases"].push_back({{"name", "q"}, {"sprites", {"q_0x0"}}});
            }
        }
        entries.insert(entries.begin(), {"manifest.json", fixture::ToBytes(manifest.dump())});
        return fixture::MakeZip(entries);
    }
};

std::string Record(const std::vector<PuzzlePieceConfig>& pieces, int width = 40, int height = 30)
{
    nlohmann::json json = {{"Width", width}, {"Height", height}, {"_puzzlePieceConfigs", nlohmann::json::array()}};
    for (const PuzzlePieceConfig& p : pieces) {
        json["_puzzlePieceConfigs"].push_back({{"row", p.row}, {"column", p.column}, {"X", p.X}, {"Y", p.Y}});
    }
    return json.dump();
}

// Row comes first, then column, X and Y, while sprite names put the column first: the second
// entry, row 0 and column 1 at X 20, belongs to p_1x0.
const std::vector<PuzzlePieceConfig> FOUR_RECORDS{{0, 0, 0, 0}, {0, 1, 20, 0}, {1, 0, 0, 15}, {1, 1, 20, 15}};

struct LoaderTest : ::testing::Test {
    BoardWorld world;
    Game* game = nullptr;

    void SetUp() override
    {
        game = &world.BuildGame();
        // Restarts the sorting orders, so that the first piece loaded gets 3.
        game->GameInputController->Reset();
        game->SnapPreview->Owner().SetActive(false);
    }
    void Load(const std::string& punch)
    {
        Game::Setup.PunchID = punch;
        RunLoad(world, *game);
    }
    // Uses a crafted data folder holding this punch as "2x2".
    void UseCrafted(CraftedData& data, const CraftedPunch& punch, const std::string& record)
    {
        // Both files are in place before the world is pointed at the folder. Their id must match
        // the one given to Load, since the loader finds archive and record by it.
        data.WriteArchive("2x2", punch.Build());
        data.WriteRecord("2x2", record);
        world.UseDataFolder(data.Root());
    }
    static bool LogHas(engine::LogLevel level, const std::string& text) { return BoardWorld::LogContains(level, text); }
};

TEST_F(LoaderTest, ALoosePunchBuildsOneHiddenPiecePerSprite)
{
    Game::Setup.Edition = "Comics";
    PuzzleLoader::LoadMotif();
    Load("3x2");
    const std::vector<PuzzlePiece*>& pieces = game->PuzzlePieces;
    ASSERT_EQ(pieces.size(), 6u);

    EXPECT_FLOAT_EQ(game->Punch.Width, 1440.0f);
    EXPECT_FLOAT_EQ(game->Punch.Height, 1080.0f);
    EXPECT_FLOAT_EQ(game->Punch.PixelsPerUnit, 135.0f);
    EXPECT_EQ(game->Punch.Columns, 3);
    EXPECT_EQ(game->Punch.Rows, 2);
    EXPECT_EQ(engine::Material::GetGlobalInt(engine::shaderprops::PUNCH_CULL_MODE), 2);

    // A piece and its shadow take two orders, the shadow one below: shadow 2 and piece 3, shadow 4
    // and piece 5, up to shadow 12 and piece 13. A shadow is therefore drawn over pieces loaded
    // earlier but never over its own.
    int order = 3;
    std::set<const engine::Texture*> mainTextures;
    for (const PuzzlePiece* piece : pieces) {
        const std::string& name = piece->Owner().Name();
        EXPECT_EQ(name, "punch_3x2_" + std::to_string(piece->X) + "x" + std::to_string(piece->Y));
        EXPECT_FALSE(piece->Owner().ActiveSelf()) << name;
        EXPECT_EQ(piece->Owner().Parent(), &game->PuzzleLayouter->Owner());
        EXPECT_EQ(game->Punch.GetPiece(piece->X, piece->Y), piece);
        ASSERT_TRUE(piece->PuzzlePieceConfig);
        EXPECT_EQ(piece->PuzzlePieceConfig->column, piece->X);
        EXPECT_EQ(piece->SortingOrder(), order) << name;
        EXPECT_EQ(piece->RenderState(), PuzzlePieceRenderState::Idle);

        const engine::SpriteRenderer* shadow = piece->Shadow();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->Owner().Name(), "shadow_" + name);
        EXPECT_EQ(shadow->Owner().Parent(), &piece->Owner());
        // Loose and at rest: the resting shadow close under it, fading in.
        const float d = PuzzlePiece::RESTING_SHADOW_DISTANCE;
        EXPECT_EQ(shadow->Owner().Transform().LocalPosition(), engine::Vector3(d, -d, 0.0f));
        EXPECT_TRUE(shadow->IsShown());
        EXPECT_LT(shadow->GetColor().a, PuzzlePiece::RESTING_SHADOW_TINT.a);
        EXPECT_EQ(shadow->SortingOrder(), order - 1);
        EXPECT_EQ(shadow->SharedMaterial(), game->PuzzlePieceShadowMaterial());

        // Its own material copy, holding its own texture and the motif.
        const engine::Material& m = *piece->Material();
        EXPECT_NE(&m, game->PuzzlePieceMaterial().get());
        EXPECT_EQ(m.GetTexture(engine::shaderprops::MAIN_TEX), piece->Sprite()->GetTexture());
        EXPECT_EQ(m.GetTexture(engine::shaderprops::MOTIVE), PuzzleLoader::CurrentMotif());
        mainTextures.insert(m.GetTexture(engine::shaderprops::MAIN_TEX).get());
        order += 2;
    }
    // A loose archive has a texture per sprite, so six pieces show six different ones; pieces cut
    // from an atlas would share.
    EXPECT_EQ(mainTextures.size(), 6u);
    EXPECT_EQ(game->GameInputController->CurrentSortingOrder(), 13);
    ASSERT_NE(PuzzleLoader::CurrentMotif(), nullptr);

    const SnapPreview& preview = *game->SnapPreview;
    EXPECT_TRUE(preview.Owner().ActiveSelf());
    const auto* previewRenderer = preview.GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(previewRenderer->GetSprite()->Name(), "punch_3x2_snap_preview");
}

TEST_F(LoaderTest, TheAtlasPunchesGiveEveryPieceOnceWithoutCloneInItsName)
{
    for (const auto& [punch, count] : {std::pair{"5x4", 20u}, std::pair{"7x5", 35u}}) {
        // Unloading drops the sprites of the punch before, so the next Load has to read the new
        // archive. The step lets the destroyed pieces disappear.
        game->Loader().UnloadPuzzlePieces();
        world.Step();
        game->GameInputController->Reset();
        Load(punch);
        ASSERT_EQ(game->PuzzlePieces.size(), count) << punch;
        std::set<std::string> names;
        for (const PuzzlePiece* p : game->PuzzlePieces) names.insert(p->Owner().Name());
        // A set drops duplicates, so its size equals the count only if no name was built twice.
        // The exact names looked up below would be missing if a copy carried an added suffix.
        EXPECT_EQ(names.size(), count);
        for (int x = 0; x < game->Punch.Columns; ++x) {
            for (int y = 0; y < game->Punch.Rows; ++y) {
                EXPECT_TRUE(names.contains(std::string("punch_") + punch + "_" + std::to_string(x) + "x" +
                                           std::to_string(y)));
            }
        }
        EXPECT_EQ(game->Punch.NumberOfPieces(), int(count));
        EXPECT_FLOAT_EQ(game->Punch.PixelsPerUnit, 70.0f);
        EXPECT_EQ(game->SnapPreview->GetComponent<engine::SpriteRenderer>()->GetSprite()->Name(),
            std::string("punch_") + punch + "_snap_preview");
    }
}

TEST_F(LoaderTest, PackedAndLooseArchivesYieldTheSamePieces)
{
    std::vector<std::vector<std::string>> results;
    for (bool atlas : {false, true}) {
        CraftedData data;
        CraftedPunch punch;
        punch.Atlas = atlas;
        UseCrafted(data, punch, Record(FOUR_RECORDS));
        // Sprites still in memory are used again without reading the archive, so without this call
        // the second round would see the loose sprites and never test the atlas.
        game->Loader().UnloadPuzzlePieces();
        world.Step();
        Load("2x2");
        results.push_back(NamesOf(game->PuzzlePieces));
    }
    EXPECT_EQ(results[0], (std::vector<std::string>{"p_0x0", "p_1x0", "p_0x1", "p_1x1"}));
    EXPECT_EQ(results[1], results[0]);
}

TEST_F(LoaderTest, PiecesFollowTheSpriteOrderAndTheGridFollowsTheRecords)
{
    CraftedData data;
    CraftedPunch punch;
    // The preview stands among the pieces and the records come in yet another order. The preview
    // builds no piece and uses up no sorting order, so the pieces still get 3, 5, 7 and 9.
    punch.Sprites = {"p_1x1", "p_snap_preview", "p_0x0", "p_1x0", "p_0x1"};
    std::vector<PuzzlePieceConfig> records = {FOUR_RECORDS[3], FOUR_RECORDS[1], FOUR_RECORDS[0], FOUR_RECORDS[2]};
    UseCrafted(data, punch, Record(records));
    Load("2x2");
    EXPECT_EQ(NamesOf(game->PuzzlePieces), (std::vector<std::string>{"p_1x1", "p_0x0", "p_1x0", "p_0x1"}));
    std::vector<int> orders;
    for (const PuzzlePiece* p : game->PuzzlePieces) orders.push_back(p->SortingOrder());
    EXPECT_EQ(orders, (std::vector<int>{3, 5, 7, 9}));
    EXPECT_EQ(game->Punch.Columns, 2);
    EXPECT_EQ(game->Punch.Rows, 2);
    EXPECT_FLOAT_EQ(game->Punch.PixelsPerUnit, 10.0f);
}

TEST_F(LoaderTest, AMissingArchiveBuildsNothing)
{
    CraftedData data;
    data.WriteRecord("2x2", Record(FOUR_RECORDS));
    world.UseDataFolder(data.Root());
    Load("2x2");
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning,
        "PuzzleLoader: Could not load punch bundle from path " + data.Root() + "/StreamingAssets/Lurvanetto/punch_2x2"));
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "PuzzleLoader: punch is missing a texture"));
    EXPECT_FALSE(PuzzleLoader::Sprites());
    EXPECT_TRUE(game->PuzzlePieces.empty());
    EXPECT_FALSE(game->SnapPreview->Owner().ActiveSelf());
}

TEST_F(LoaderTest, ASpriteWithoutTextureBuildsNothing)
{
    CraftedData data;
    CraftedPunch punch;
    // A single sprite without texture is enough to reject the whole punch, although the other
    // three pieces could have been built.
    punch.WithoutTexture = {"p_1x0"};
    UseCrafted(data, punch, Record(FOUR_RECORDS));
    Load("2x2");
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "PuzzleLoader: loaded SPRITE p_1x0 without texture"));
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "PuzzleLoader: punch is missing a texture"));
    EXPECT_TRUE(game->PuzzlePieces.empty());
    EXPECT_EQ(game->PuzzleLayouter->Owner().Children().size(), 0u);
}

TEST_F(LoaderTest, BrokenRecordsAndNamesLeaveTheBoardEmptyOrThePieceOut)
{
    struct Case {
        const char* what;
        std::vector<std::string> sprites;
        std::string record;
        bool writeRecord;
        // The pieces expected to remain. An empty list means the whole load is given up; of these
        // cases, only a missing record for one piece leaves just that piece out.
        std::vector<std::string> built;
        std::string error;
    };
    const std::vector<std::string> standard{"p_0x0", "p_1x0", "p_0x1", "p_1x1", "p_snap_preview"};
    // In the third case the record left out is row 1, column 0, which the message gives as x=0
    // y=1. In the fourth, p_1x0 and q_1x0 end in the same position, and not even the first of them
    // stays.
    const Case cases[] = {
        {"no record", standard, "", false, {}, "PuzzleLoader.LoadPuzzlePieces: no usable punch record Configs/punch_2x2"},
        {"unreadable record", standard, "{\"Width\": 40", true, {}, "no usable punch record"},
        {"a piece without record", standard, Record({FOUR_RECORDS[0], FOUR_RECORDS[1], FOUR_RECORDS[3]}), true,
            {"p_0x0", "p_1x0", "p_1x1"}, "PuzzleLoader.LoadPuzzlePieces: could not found PuzzlePieceConfig at x=0 y=1"},
        {"two pieces at one position", {"p_0x0", "p_1x0", "q_1x0", "p_1x1"}, Record(FOUR_RECORDS), true, {},
            "both claim the grid position 1x0"},
        {"a name without grid position", {"p_0x0", "p_1xb"}, Record(FOUR_RECORDS), true, {},
            "does not end in a grid position"},
    };
    for (const Case& c : cases) {
        engine::Log::Reset();
        game->Loader().UnloadPuzzlePieces();
        world.Step();
        CraftedData data;
        CraftedPunch punch;
        punch.Sprites = c.sprites;
        data.WriteArchive("2x2", punch.Build());
        if (c.writeRecord) data.WriteRecord("2x2", c.record);
        world.UseDataFolder(data.Root());
        Load("2x2");
        // Gives destroyed objects the step they need to disappear before the layouter's children
        // are counted.
        world.Step();
        EXPECT_EQ(NamesOf(game->PuzzlePieces), c.built) << c.what;
        EXPECT_TRUE(LogHas(engine::LogLevel::Error, c.error)) << c.what;
        // Nothing half-built stays behind.
        EXPECT_EQ(game->PuzzleLayouter->Owner().Children().size(), c.built.size()) << c.what;
        if (c.built.empty()) {
            for (int x = 0; x < 2; ++x) {
                for (int y = 0; y < 2; ++y) EXPECT_EQ(game->Punch.GetPiece(x, y), nullptr) << c.what;
            }
        }
    }
}

TEST_F(LoaderTest, WithoutAPreviewSpriteThePreviewStaysHidden)
{
    CraftedData data;
    CraftedPunch punch;
    punch.Sprites = {"p_0x0", "p_1x0", "p_0x1", "p_1x1"};
    UseCrafted(data, punch, Record(FOUR_RECORDS));
    Load("2x2");
    EXPECT_EQ(game->PuzzlePieces.size(), 4u);
    EXPECT_FALSE(game->SnapPreview->Owner().ActiveSelf());
}

TEST_F(LoaderTest, ASecondAtlasIsIgnored)
{
    CraftedData data;
    CraftedPunch punch;
    punch.Atlas = true;
    punch.SecondAtlas = true;
    UseCrafted(data, punch, Record(FOUR_RECORDS));
    Load("2x2");
    EXPECT_EQ(NamesOf(game->PuzzlePieces), (std::vector<std::string>{"p_0x0", "p_1x0", "p_0x1", "p_1x1"}));
    // Four pieces and the preview make five. The sprite q_0x0 of the second atlas is not among
    // them; as a piece it would have claimed the position of p_0x0.
    EXPECT_EQ(PuzzleLoader::Sprites()->size(), 5u);
}

TEST_F(LoaderTest, UnloadingReleasesEveryTextureOnceAndTheNextGameReadsAgain)
{
    PuzzleLoader::LoadMotif();
    Load("5x4");
    ASSERT_EQ(game->PuzzlePieces.size(), 20u);
    EXPECT_EQ(PuzzleLoader::ArchiveReads(), 1);
    std::vector<std::shared_ptr<engine::Texture>> textures;
    // Shared pointers are held here so that the textures can still be asked whether they were
    // released after the loader has let go of them.
    for (const engine::Sprite& s : *PuzzleLoader::Sprites()) textures.push_back(s.GetTexture());
    std::set<engine::Texture*> distinct;
    for (const auto& t : textures) distinct.insert(t.get());
    EXPECT_EQ(distinct.size(), 2u);

    // A second load with the sprites still there (a restart's situation) reads nothing.
    game->Loader().DestroyPuzzlePieces();
    world.Step();
    game->GameInputController->Reset();
    RunLoad(world, *game);
    // Still one read: DestroyPuzzlePieces removes the objects but keeps the sprites, whereas
    // UnloadPuzzlePieces also releases the textures and drops the sprites, which forces a new
    // read.
    EXPECT_EQ(PuzzleLoader::ArchiveReads(), 1);
    EXPECT_EQ(game->PuzzlePieces.size(), 20u);

    const std::vector<PuzzlePiece*> pieces = game->PuzzlePieces;
    // The references are taken while the pieces live, since the raw pointers must not be followed
    // after the unload and step below.
    std::vector<engine::Ref<engine::SceneObject>> objects;
    for (PuzzlePiece* p : pieces) objects.push_back(p->Owner().GetRef());
    ASSERT_NE(PuzzleLoader::CurrentMotif(), nullptr);
    game->Loader().UnloadMotif(*game->PuzzlePieceMaterial());
    game->Loader().UnloadPuzzlePieces();
    // CurrentMotif still returns the motif after unloading, but marked as released. A check for
    // null alone would therefore not tell the next load that it has to fetch the motif again.
    EXPECT_TRUE(PuzzleLoader::CurrentMotif()->IsReleased());
    for (const auto& t : textures) EXPECT_TRUE(t->IsReleased());
    EXPECT_FALSE(PuzzleLoader::Sprites());
    EXPECT_TRUE(game->PuzzlePieces.empty());
    world.Step();
    for (const auto& o : objects) EXPECT_FALSE(o.IsAlive());
    EXPECT_EQ(game->PuzzleLayouter->Owner().Children().size(), 0u);

    // Unloading again does nothing more; the next game reads the archive again and loads the
    // released motif afresh.
    game->Loader().UnloadPuzzlePieces();
    game->GameInputController->Reset();
    RunLoad(world, *game);
    EXPECT_EQ(PuzzleLoader::ArchiveReads(), 2);
    EXPECT_EQ(game->PuzzlePieces.size(), 20u);
    ASSERT_NE(PuzzleLoader::CurrentMotif(), nullptr);
    EXPECT_FALSE(PuzzleLoader::CurrentMotif()->IsReleased());
    EXPECT_EQ(game->PuzzlePieces.front()->Material()->GetTexture(engine::shaderprops::MOTIVE), PuzzleLoader::CurrentMotif());
}

TEST_F(LoaderTest, LoadMotifReleasesTheOneBefore)
{
    Game::Setup.Edition = "Animals";
    const auto& config = engine::Resources::List("Textures/Motifs_Animals", engine::Resources::TextureExtensions());
    ASSERT_GE(config.size(), 2u);
    Game::Setup.Motif = config[0].Name;
    const auto first = PuzzleLoader::LoadMotif();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 1600);
    Game::Setup.Motif = config[1].Name;
    const auto second = PuzzleLoader::LoadMotif();
    // The test's own pointer keeps the first motif readable here; its content is released as soon
    // as another one is loaded.
    EXPECT_TRUE(first->IsReleased());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsReleased());
    // A failed load also gives up the motif before it, so afterwards there is no current motif,
    // not the old one.
    Game::Setup.Motif = "no_such_motif";
    EXPECT_EQ(PuzzleLoader::LoadMotif(), nullptr);
    EXPECT_TRUE(second->IsReleased());
    EXPECT_EQ(PuzzleLoader::CurrentMotif(), nullptr);
}

TEST(AssetManagerTest, BasePathIsThePackagedDataFolder)
{
    BoardWorld world;
    engine::PackagedData::SetRoot("/data/streaming");
    // The returned stream must stand at the end of the text it already holds, or the next line
    // would write over the start of the path instead of adding to it.
    std::ostringstream path = AssetManager::GetPackagedDataBasePath();
    path << "/Lurvanetto/punch_3x2";
    EXPECT_EQ(path.str(), "/data/streaming/Lurvanetto/punch_3x2");
}

} // namespace
