#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

// The record of one piece: its grid cell and the top-left corner of its image rectangle in the
// punch picture (pixels, y down). The rectangle's size is the piece sprite's.
struct PuzzlePieceConfig {
    int row = 0;
    int column = 0;
    int X = 0;
    int Y = 0;

    bool operator==(const PuzzlePieceConfig&) const = default;
};

// The record of one punch: the picture size in pixels and one entry per piece, read from the
// built-in resource "Configs/punch_<id>".
class PunchConfig {
public:
    int Width = 0;
    int Height = 0;

    PunchConfig() = default;
    PunchConfig(int width, int height, std::vector<PuzzlePieceConfig> pieces);

    const std::vector<PuzzlePieceConfig>& PuzzlePieceConfigs() const { return _puzzlePieceConfigs; }

    // The largest picture side, and one more than the largest column or row, a record may give.
    static constexpr int MAX_PICTURE_SIDE = 16384;
    static constexpr int MAX_GRID_SIDE = 100;

    // The record from its stored JSON form ({"Width", "Height", "_puzzlePieceConfigs": [{"row",
    // "column", "X", "Y"}]}); none, after a warning naming `nameForMessages`, when a field is
    // missing or not an integer, or a size, column, row or corner lies outside the limits above.
    static std::optional<PunchConfig> FromJson(const nlohmann::json& json, const std::string& nameForMessages);

    // Reads "Configs/punch_<punchId>" from the built-in resources; none when it is missing (no
    // message: the caller reports it) or broken (a warning).
    static std::optional<PunchConfig> Load(const std::string& punchId);

private:
    std::vector<PuzzlePieceConfig> _puzzlePieceConfigs;
};
