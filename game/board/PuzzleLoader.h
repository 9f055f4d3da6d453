#pragma once

#include "engine/render/Sprite.h"
#include "engine/sequence/Routine.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Material;
class SceneObject;
class Texture;
}
class Game;
class GameInputController;
class GameSetup;
class Punch;
class PieceShape;
class PunchConfig;
class PuzzlePiece;

// Turns the chosen punch and motif into pieces on the table: reads the punch archive (piece
// sprites and the snap-preview sprite) once per game, the punch record, sets the grid geometry,
// dresses the snap preview and builds one piece with its shadow per piece sprite. It also loads
// the motif picture for the detail view, and releases everything when a game ends. The loaded
// sprites and the motif are process-wide.
class PuzzleLoader {
public:
    // Releases the previous motif and loads the one of Game::Setup; nullptr when it is missing.
    static std::shared_ptr<engine::Texture> LoadMotif();
    // Reads the punch archive of Game::Setup into the sprite list (none when it cannot be read).
    static engine::Routine PreloadAssetsSequence();
    // Loads the punch and builds the pieces into Game::Instance()->PuzzlePieces.
    engine::Routine InitializeSequence(std::shared_ptr<engine::Material> puzzlePieceMaterial,
        std::shared_ptr<engine::Material> puzzlePieceShadowMaterial, GameSetup setup);
    // Builds the pieces from the loaded sprites; none when there is nothing to build from.
    std::optional<std::vector<PuzzlePiece*>> LoadPuzzlePieces(std::shared_ptr<engine::Material> material,
        std::shared_ptr<engine::Material> shadowMaterial, const GameSetup& setup);
    // Releases the texture in the material's "_Motive" slot.
    void UnloadMotif(engine::Material& material);
    // Releases each distinct texture of the loaded sprites once, forgets them, then destroys the pieces.
    void UnloadPuzzlePieces();
    // Destroys every piece of the game's list (their shadows with them) and empties it.
    void DestroyPuzzlePieces();

    // The loaded sprites (none when no archive is loaded) and the motif last loaded.
    static const std::optional<std::vector<engine::Sprite>>& Sprites() { return _sprites; }
    static const std::shared_ptr<engine::Texture>& CurrentMotif() { return _currentMotif; }
    // The shape of a loaded sprite, read when the archive was, before its pixels went to the
    // GPU; read now from the sprite's texture when the sprite is not one of the loaded ones.
    static std::shared_ptr<const PieceShape> ShapeOf(const engine::Sprite& sprite);
    // How often an archive has been read since the program started (a restart reads none).
    static int ArchiveReads() { return _archiveReads; }

    // Forgets the sprites and the motif (between tests and worlds).
    static void ResetStatics();

    static constexpr const char* SNAP_PREVIEW_SUFFIX = "_snap_preview";
    static constexpr const char* PUNCH_FOLDER = "/Lurvanetto/";
    static constexpr const char* PUNCH_PREFIX = "punch_";
    static constexpr const char* CONFIG_FOLDER = "Configs/";
    // Sorting-order step from one loaded piece to the next (its shadow sits between).
    static constexpr int SORTING_ORDER_STEP = 2;

private:
    static void EnsureResetRegistered();
    // The steps of LoadPuzzlePieces: every sprite must have its texture; the punch takes the
    // record's picture size and grid and the sprites' scale; then each sprite is cut into a piece
    // on the table (or dresses the snap preview), each piece gets its shadow and is laid on top
    // of the pieces before it.
    static bool EverySpriteHasATexture();
    static void SetUpPunch(Punch& punch, const PunchConfig& config);
    static std::vector<PuzzlePiece*> CutPieces(Game& game, const PunchConfig& config,
        const std::shared_ptr<engine::Material>& material, const std::shared_ptr<engine::Material>& shadowMaterial);
    // The piece of one sprite, or nullptr when the record has no rectangle for its grid position;
    // throws PunchError (leaving nothing behind) when its name or position breaks the punch.
    static PuzzlePiece* CutPiece(engine::SceneObject& table, const engine::Sprite& sprite, const PunchConfig& config,
        const std::shared_ptr<engine::Material>& material, Punch& punch);
    static void AddShadow(PuzzlePiece& piece, const engine::Sprite& sprite,
        const std::shared_ptr<engine::Material>& shadowMaterial);
    static void LayOnTop(PuzzlePiece& piece, GameInputController& controller);

    static inline std::optional<std::vector<engine::Sprite>> _sprites;
    struct LoadedShape {
        const engine::Texture* texture = nullptr; // the sprite's, while it is loaded
        std::shared_ptr<const PieceShape> shape;
    };
    static inline std::map<std::string, LoadedShape> _shapes; // by sprite name
    static inline std::shared_ptr<engine::Texture> _currentMotif;
    static inline int _archiveReads = 0;
};
