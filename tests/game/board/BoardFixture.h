#pragma once

// A headless world with the render and physics services, the real runtime data folder, and the
// play root built as the game builds it; plus hand-made pieces and crafted punch folders for the
// board's unit tests.

#include "tests/support/World.h"

#include "game/board/Punch.h"
#include "game/board/PunchConfig.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/scenes/PlayRootBuilder.h"

#include "engine/assets/ImageData.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/sequence/Routine.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace board_test {

inline const std::string DATA_DIR = LURV_DATA_DIR;

class BoardWorld : public test::World {
public:
    BoardWorld()
    {
        if (!Engine().Service<engine::RenderSystem>()) _render = std::make_unique<engine::RenderSystem>(Engine());
        if (!Engine().Service<engine::Physics2D>()) _physics = std::make_unique<engine::Physics2D>(Engine());
        UseDataFolder(DATA_DIR);
        SetScreenSize(1920, 1080);
        // Only this flag is restored: the render system's texture release hook must stay.
        engine::Texture::SetSupportsFullNonPowerOfTwo(true);
        // A motif the build ships (the setup's default names none of ours).
        Game::Setup.Motif = "00100_Robots";
    }

    ~BoardWorld()
    {
        engine::Resources::Reset();
        engine::PackagedData::Reset();
    }

    void UseDataFolder(const std::string& folder)
    {
        engine::Resources::SetRoot(folder + "/Resources");
        engine::PackagedData::SetRoot(folder + "/StreamingAssets");
    }

    // The play root as the main scene builds it, initialised as at application start.
    Game& BuildGame()
    {
        Game& game = BuildPlayRoot(Scene());
        game.Initialize();
        return game;
    }

    engine::Camera& Camera() { return *engine::Camera::Main(); }

    // The punch of the pieces a test makes by hand (MakePiece); a built game has its own.
    ::Punch punch;

    // Steps frames until the condition holds. Archives are read in the background in real time,
    // so the cap is wall-clock seconds rather than a number of (fast, simulated) frames.
    template <class Condition>
    bool StepUntil(Condition condition, double realSeconds = 20.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!condition() && std::chrono::steady_clock::now() < deadline) Step();
        return condition();
    }

private:
    std::unique_ptr<engine::RenderSystem> _render;
    std::unique_ptr<engine::Physics2D> _physics;
};

// A plain texture of the given size (pixels are not looked at by the board).
inline std::shared_ptr<engine::Texture> MakeTexture(const std::string& name, int width, int height)
{
    engine::ImageData image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(std::size_t(width) * std::size_t(height) * 4, 255);
    return std::make_shared<engine::Texture>(name, std::move(image));
}

struct PieceShape {
    std::string Name;
    int Width = 100;
    int Height = 100;
    int RecordX = 0;
    int RecordY = 0;
};

// A piece built the way the loader builds one (renderer, collider, record, Initialize), under
// `parent`, with a sprite of its own texture at 100 pixels per unit unless told otherwise.
inline PuzzlePiece& MakePiece(BoardWorld& world, const PieceShape& shape, engine::SceneObject* parent = nullptr,
    std::shared_ptr<engine::Texture> texture = nullptr, engine::SpriteRect rect = {})
{
    engine::SceneObject& object = world.CreateObject(shape.Name, parent);
    if (!texture) texture = MakeTexture(shape.Name, shape.Width, shape.Height);
    if (rect.Width == 0.0f) rect = {0.0f, 0.0f, float(shape.Width), float(shape.Height)};
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::PIECE));
    renderer.SetSprite(engine::Sprite(shape.Name, texture, rect, {0.5f, 0.5f}, world.punch.PixelsPerUnit));
    object.AddComponent<engine::BoxCollider2D>().FitToSprite();
    auto& piece = object.AddComponent<PuzzlePiece>();
    piece.PuzzlePieceConfig = PuzzlePieceConfig{0, 0, shape.RecordX, shape.RecordY};
    piece.Initialize(world.punch);
    piece.PuzzlePieceConfig->column = piece.X;
    piece.PuzzlePieceConfig->row = piece.Y;
    return piece;
}

// A temporary data folder (Resources/ and StreamingAssets/) for crafted punches; removed at the end.
class CraftedData {
public:
    CraftedData()
    {
        static int counter = 0;
        _root = std::filesystem::temp_directory_path() /
                ("lurv_board_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(_root / "Resources/Configs");
        std::filesystem::create_directories(_root / "StreamingAssets/Lurvanetto");
    }
    ~CraftedData()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    CraftedData(const CraftedData&) = delete;
    CraftedData& operator=(const CraftedData&) = delete;

    std::string Root() const { return _root.string(); }

    void WriteArchive(const std::string& punchId, const std::vector<std::uint8_t>& bytes) const
    {
        Write(_root / "StreamingAssets/Lurvanetto" / ("punch_" + punchId), bytes);
    }
    void WriteRecord(const std::string& punchId, const std::string& json) const
    {
        Write(_root / "Resources/Configs" / ("punch_" + punchId + ".json"), std::vector<std::uint8_t>(json.begin(), json.end()));
    }
    // Copies a file of the real data folder into this one.
    void CopyFromData(const std::string& relative) const
    {
        std::filesystem::create_directories((_root / relative).parent_path());
        std::filesystem::copy_file(DATA_DIR + "/" + relative, _root / relative,
            std::filesystem::copy_options::overwrite_existing);
    }

private:
    static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path _root;
};

} // namespace board_test

namespace board_test {

// Runs the loader's whole sequence for Game::Setup as the intro does, one step per frame.
inline void RunLoad(BoardWorld& world, Game& game)
{
    engine::Routine load = game.Loader().InitializeSequence(
        game.PuzzlePieceMaterial(), game.PuzzlePieceShadowMaterial(), Game::Setup);
    world.StepUntil([&load] { return !load.StepOnce(); });
    if (load.Error()) std::rethrow_exception(load.Error());
}

inline std::vector<std::string> NamesOf(const std::vector<PuzzlePiece*>& pieces)
{
    std::vector<std::string> names;
    for (const PuzzlePiece* p : pieces) names.push_back(p->Owner().Name());
    return names;
}

} // namespace board_test
