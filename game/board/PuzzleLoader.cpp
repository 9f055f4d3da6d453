#include "game/board/PuzzleLoader.h"

#include "game/app/OwnPhotos.h"

#include "game/board/AssetManager.h"
#include "game/board/GameSetup.h"
#include "game/board/Punch.h"
#include "game/board/PunchConfig.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/RestingPlaces.h"
#include "game/board/SnapPreview.h"
#include "game/core/BackgroundSprites.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameParticleSystem.h"

#include "engine/Engine.h"
#include "engine/assets/AssetArchiveRequest.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <set>

namespace {

// Back faces are culled: the pieces are never seen from behind.
constexpr int CULL_BACK = 2;
constexpr engine::Vector3 SHADOW_START{0.2f, -0.2f, 0.0f};

// Sprites copied out of an atlas carry "(Clone)" in their names; names are compared without it.
std::string WithoutClone(std::string name)
{
    static constexpr std::string_view CLONE = "(Clone)";
    for (std::size_t at = name.find(CLONE); at != std::string::npos; at = name.find(CLONE, at)) {
        name.erase(at, CLONE.size());
    }
    return name;
}

bool EndsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void PuzzleLoader::EnsureResetRegistered()
{
    static const bool registered = [] {
        engine::Engine::RegisterStaticReset(&PuzzleLoader::ResetStatics);
        return true;
    }();
    (void)registered;
}

void PuzzleLoader::ResetStatics()
{
    _sprites.reset();
    _shapes.clear();
    _currentMotif.reset();
    _archiveReads = 0;
}

std::shared_ptr<const PieceShape> PuzzleLoader::ShapeOf(const engine::Sprite& sprite)
{
    const auto found = _shapes.find(sprite.Name());
    if (found != _shapes.end() && found->second.texture == sprite.GetTexture().get()) return found->second.shape;
    return PieceShape::FromSprite(sprite);
}

std::shared_ptr<engine::Texture> PuzzleLoader::LoadMotif()
{
    EnsureResetRegistered();
    if (_currentMotif) _currentMotif->Release();
    // A grown-up's photo comes from its own store, every other motif from the game's data,
    // decoded in the background (whoever shows it waits for its pixels).
    const std::string& motif = Game::Setup.Motif;
    _currentMotif = OwnPhotos::IsPhoto(motif) ? OwnPhotos::Instance().LoadPicture(motif)
                                              : BackgroundSprites::LoadTexture(Game::Setup.GetMotifPath());
    return _currentMotif;
}

engine::Routine PuzzleLoader::PreloadAssetsSequence()
{
    EnsureResetRegistered();
    std::ostringstream builder = AssetManager::GetPackagedDataBasePath();
    builder << PUNCH_FOLDER << PUNCH_PREFIX << Game::Setup.PunchID;
    const std::string path = builder.str();

    engine::AssetArchiveRequest request(engine::Engine::Current().Work(), path);
    // Polled from the next frame on, never at once: a worker thread that happens to finish the
    // read before this line would otherwise make the load a frame shorter than on the main-thread
    // queue, whose jobs run at the start of the next frame.
    do co_await engine::NextFrame{};
    while (!request.IsDone());

    std::unique_ptr<engine::AssetArchive> archive = request.TakeArchive();
    if (!archive) {
        engine::Log::Warning("PuzzleLoader: Could not load punch bundle from path " + path);
        request.Dispose();
        co_return;
    }
    request.Dispose();
    ++_archiveReads;
    // The textures decode as background jobs; the frame loop goes on meanwhile.
    archive->StartDecoding(engine::Engine::Current().Work());
    while (!archive->IsDecoded()) co_await engine::NextFrame{};
    _sprites.emplace();

    for (engine::Sprite& sprite : archive->LoadAllSprites()) _sprites->push_back(std::move(sprite));
    for (engine::Sprite& sprite : *_sprites) sprite.SetName(WithoutClone(sprite.Name()));

    // Only the first atlas counts; the punches pack into one.
    std::vector<engine::SpriteAtlas> atlases = archive->LoadAllAtlases();
    if (!atlases.empty()) {
        for (engine::Sprite& copy : atlases.front().GetSprites()) {
            copy.SetName(WithoutClone(copy.Name()));
            _sprites->push_back(std::move(copy));
        }
    }
    // The shapes are read now, while the decoded pixels are still on the CPU side.
    _shapes.clear();
    for (const engine::Sprite& sprite : *_sprites)
        _shapes[sprite.Name()] = {sprite.GetTexture().get(), PieceShape::FromSprite(sprite)};

    co_await engine::NextFrame{};
    // The sprites keep their textures; the archive's bytes go.
    archive->Unload();
}

engine::Routine PuzzleLoader::InitializeSequence(std::shared_ptr<engine::Material> puzzlePieceMaterial,
    std::shared_ptr<engine::Material> puzzlePieceShadowMaterial, GameSetup setup)
{
    EnsureResetRegistered();
    if (!_sprites) {
        engine::Routine preload = PreloadAssetsSequence();
        while (preload.StepOnce()) co_await engine::NextFrame{};
    }
    // The play screen's own pictures (its menu, the celebration's stars) were asked for with the
    // main scene; any still decoding are ready before the first piece is shown.
    BackgroundSprites::WaitForAll();
    if (Game* game = Game::Instance()) game->Punch.Initialize();
    std::optional<std::vector<PuzzlePiece*>> pieces =
        LoadPuzzlePieces(std::move(puzzlePieceMaterial), std::move(puzzlePieceShadowMaterial), setup);
    if (!pieces) {
        engine::Log::Warning("PuzzleLoader: punch is missing a texture");
        co_return;
    }
    if (Game* game = Game::Instance()) game->PuzzlePieces = std::move(*pieces);
    co_await engine::NextFrame{};
}

std::optional<std::vector<PuzzlePiece*>> PuzzleLoader::LoadPuzzlePieces(std::shared_ptr<engine::Material> material,
    std::shared_ptr<engine::Material> shadowMaterial, const GameSetup& setup)
{
    EnsureResetRegistered();
    if (!_sprites || !EverySpriteHasATexture()) return std::nullopt;

    Game* game = Game::Instance();
    if (!game || !game->PuzzleLayouter.Get() || !game->GameInputController.Get() || !material || !shadowMaterial) {
        engine::Log::Error("PuzzleLoader.LoadPuzzlePieces: the play root lacks its layouter, input controller or "
                           "materials; no piece is built");
        return std::vector<PuzzlePiece*>{};
    }
    // Without its record a punch has no picture size and no piece rectangles: the board stays empty.
    const std::optional<PunchConfig> config = PunchConfig::Load(setup.PunchID);
    if (!config) {
        engine::Log::Error("PuzzleLoader.LoadPuzzlePieces: no usable punch record " + std::string(CONFIG_FOLDER) +
                           PUNCH_PREFIX + setup.PunchID + "; no piece is built");
        return std::vector<PuzzlePiece*>{};
    }

    SetUpPunch(game->Punch, *config);
    // A motif released at the last quit (or never loaded) is loaded afresh for this game.
    if (!_currentMotif || _currentMotif->IsReleased()) LoadMotif();
    if (_currentMotif) BackgroundSprites::WaitFor(*_currentMotif);
    material->SetTexture(engine::shaderprops::MOTIVE, _currentMotif);
    return CutPieces(*game, *config, material, shadowMaterial);
}

bool PuzzleLoader::EverySpriteHasATexture()
{
    for (const engine::Sprite& sprite : *_sprites) {
        if (!sprite.HasTexture()) {
            engine::Log::Warning("PuzzleLoader: loaded SPRITE " + sprite.Name() + " without texture");
            return false;
        }
    }
    return true;
}

void PuzzleLoader::SetUpPunch(Punch& punch, const PunchConfig& config)
{
    // Every sprite of a punch has the same scale; the last one read counts.
    for (const engine::Sprite& sprite : *_sprites) punch.PixelsPerUnit = sprite.PixelsPerUnit();
    punch.Width = static_cast<float>(config.Width);
    punch.Height = static_cast<float>(config.Height);
    punch.MirrorScaleX = 1.0f;
    punch.MirrorScaleY = 1.0f;
    punch.CorrectRotation = 0;
    engine::Material::SetGlobalInt(engine::shaderprops::PUNCH_CULL_MODE, CULL_BACK);

    // The grid is as large as the records reach.
    punch.Columns = 1;
    punch.Rows = 1;
    for (const PuzzlePieceConfig& record : config.PuzzlePieceConfigs()) {
        punch.Columns = std::max(punch.Columns, record.column + 1);
        punch.Rows = std::max(punch.Rows, record.row + 1);
    }
}

std::vector<PuzzlePiece*> PuzzleLoader::CutPieces(Game& game, const PunchConfig& config,
    const std::shared_ptr<engine::Material>& material, const std::shared_ptr<engine::Material>& shadowMaterial)
{
    engine::SceneObject& table = game.PuzzleLayouter->Owner();
    ::GameInputController& controller = *game.GameInputController;
    std::vector<PuzzlePiece*> pieces;
    try {
        for (const engine::Sprite& sprite : *_sprites) {
            if (EndsWith(sprite.Name(), SNAP_PREVIEW_SUFFIX)) {
                if (::SnapPreview* preview = game.SnapPreview.Get())
                    preview->UpdatePreviewSprite(sprite, _currentMotif, game.Punch);
                continue;
            }
            PuzzlePiece* piece = CutPiece(table, sprite, config, material, game.Punch);
            if (!piece) continue;
            pieces.push_back(piece);
            AddShadow(*piece, sprite, shadowMaterial);
            LayOnTop(*piece, controller);
        }
    } catch (const PunchError& error) {
        // The punch's pieces contradict each other: none of this load's pieces is kept.
        engine::Log::Error(std::string("PuzzleLoader.LoadPuzzlePieces: ") + error.what() + "; no piece is built");
        for (PuzzlePiece* piece : pieces) engine::Destroy(piece->Owner());
        game.Punch.Initialize();
        return {};
    }
    return pieces;
}

PuzzlePiece* PuzzleLoader::CutPiece(engine::SceneObject& table, const engine::Sprite& sprite,
    const PunchConfig& config, const std::shared_ptr<engine::Material>& material, Punch& punch)
{
    engine::SceneObject& object = table.GetScene().CreateObject(sprite.Name(), &table);
    object.Transform().SetLocalPosition({});
    object.Transform().SetLocalRotation(0.0f);
    object.Transform().SetLocalScale(engine::Vector3::One());
    object.SetActive(false);

    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSharedMaterial(material);
    renderer.SetSprite(sprite);
    material->SetTexture(engine::shaderprops::MAIN_TEX, sprite.GetTexture());
    object.AddComponent<engine::BoxCollider2D>().FitToSprite();

    auto& piece = object.AddComponent<PuzzlePiece>();
    try {
        piece.InitializeMetaData();
        const auto& records = config.PuzzlePieceConfigs();
        const auto record = std::find_if(records.begin(), records.end(),
            [&piece](const PuzzlePieceConfig& r) { return r.column == piece.X && r.row == piece.Y; });
        if (record == records.end()) {
            engine::Log::Error("PuzzleLoader.LoadPuzzlePieces: could not found PuzzlePieceConfig at x=" +
                               std::to_string(piece.X) + " y=" + std::to_string(piece.Y));
            // Without its rectangle the piece has no place in the picture: it is left out.
            engine::Destroy(object);
            return nullptr;
        }
        piece.PuzzlePieceConfig = *record;
        piece.Initialize(punch);
    } catch (const PunchError&) {
        engine::Destroy(object);
        throw;
    }
    return &piece;
}

void PuzzleLoader::AddShadow(PuzzlePiece& piece, const engine::Sprite& sprite,
    const std::shared_ptr<engine::Material>& shadowMaterial)
{
    engine::SceneObject& shadowObject =
        piece.Owner().GetScene().CreateObject("shadow_" + sprite.Name(), &piece.Owner());
    shadowObject.Transform().SetLocalPosition(SHADOW_START);
    auto& shadow = shadowObject.AddComponent<engine::SpriteRenderer>();
    shadow.SetSharedMaterial(shadowMaterial);
    shadow.SetSprite(sprite);
    shadowMaterial->SetTexture(engine::shaderprops::MAIN_TEX, sprite.GetTexture());
    shadow.SetColor(PuzzlePiece::HELD_SHADOW_TINT);
    piece.SetShadow(&shadow);
}

void PuzzleLoader::LayOnTop(PuzzlePiece& piece, ::GameInputController& controller)
{
    if (piece.RenderState() != PuzzlePieceRenderState::Finished) {
        piece.ForceRenderState(PuzzlePieceRenderState::Idle, true, 0.3f);
    }
    controller.SetCurrentSortingOrder(controller.CurrentSortingOrder() + SORTING_ORDER_STEP);
    piece.SetSortingOrder(controller.CurrentSortingOrder());
}

void PuzzleLoader::UnloadMotif(engine::Material& material)
{
    if (std::shared_ptr<engine::Texture> motif = material.GetTexture(engine::shaderprops::MOTIVE)) motif->Release();
}

void PuzzleLoader::UnloadPuzzlePieces()
{
    if (_sprites) {
        std::set<engine::Texture*> released;
        for (const engine::Sprite& sprite : *_sprites) {
            engine::Texture* texture = sprite.GetTexture().get();
            if (texture && released.insert(texture).second) texture->Release();
        }
        _sprites->clear();
        _sprites.reset();
    }
    _shapes.clear();
    DestroyPuzzlePieces();
}

void PuzzleLoader::DestroyPuzzlePieces()
{
    Game* game = Game::Instance();
    if (!game) return;
    for (PuzzlePiece* piece : game->PuzzlePieces) {
        if (piece) engine::Destroy(piece->Owner());
    }
    game->PuzzlePieces.clear();
}
