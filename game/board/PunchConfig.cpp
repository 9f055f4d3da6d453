/*
 * Turns the stored JSON of a punch into a record whose numbers have all been checked. Load fetches
 * and parses the text and hands it to FromJson, which checks the picture first and then the piece
 * entries in list order. The first bad entry rejects the whole record, so a caller gets a complete
 * one or none. Two entries for the same cell are not compared here; both stay in the list.
 */
#include "game/board/PunchConfig.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

// An integer field that fits an int; none when absent, not an integer or out of range.
std::optional<int> IntField(const nlohmann::json& object, std::string_view key)
{
    // Read as long long, so that a number too large for an int is still whole when it is compared
    // with the int limits; the cast below then cannot change it.
    const std::optional<long long> value = engine::JsonFile::GetInteger(object, key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace

PunchConfig::PunchConfig(int width, int height, std::vector<PuzzlePieceConfig> pieces)
    : Width(width), Height(height), _puzzlePieceConfigs(std::move(pieces))
{
}

std::optional<PunchConfig> PunchConfig::FromJson(const nlohmann::json& json, const std::string& nameForMessages)
{
    if (!json.is_object()) {
        engine::Log::Warning("PunchConfig: " + nameForMessages + " is not an object");
        return std::nullopt;
    }
    const std::optional<int> width = IntField(json, "Width");
    const std::optional<int> height = IntField(json, "Height");
    const nlohmann::json* pieces = engine::JsonFile::GetArray(json, "_puzzlePieceConfigs");
    if (!width || !height || !pieces) {
        engine::Log::Warning("PunchConfig: " + nameForMessages +
                             " needs the integers Width and Height and the list _puzzlePieceConfigs");
        return std::nullopt;
    }
    // Tested only after both optionals are known to hold a value. The upper limit also bounds the
    // pixel sums done later with these sides.
    if (*width < 1 || *height < 1 || *width > MAX_PICTURE_SIDE || *height > MAX_PICTURE_SIDE) {
        engine::Log::Warning("PunchConfig: " + nameForMessages + " has a picture of " + std::to_string(*width) + "x" +
                             std::to_string(*height) + " pixels; each side must be from 1 to " +
                             std::to_string(MAX_PICTURE_SIDE));
        return std::nullopt;
    }
    // An empty list is accepted and gives a record without pieces.
    std::vector<PuzzlePieceConfig> configs;
    configs.reserve(pieces->size());
    for (std::size_t i = 0; i < pieces->size(); ++i) {
        const nlohmann::json& entry = (*pieces)[i];
        // An entry that is not an object reads as four absent fields, so it ends in the same
        // warning as an entry that lacks one.
        const std::optional<int> row = entry.is_object() ? IntField(entry, "row") : std::nullopt;
        const std::optional<int> column = entry.is_object() ? IntField(entry, "column") : std::nullopt;
        const std::optional<int> x = entry.is_object() ? IntField(entry, "X") : std::nullopt;
        const std::optional<int> y = entry.is_object() ? IntField(entry, "Y") : std::nullopt;
        if (!row || !column || !x || !y) {
            engine::Log::Warning("PunchConfig: " + nameForMessages + " piece record " + std::to_string(i) +
                                 " needs the integers row, column, X and Y");
            return std::nullopt;
        }
        // Filled by position: the order must stay that of the fields in PuzzlePieceConfig, or rows
        // and columns would swap unnoticed, both being ints.
        const PuzzlePieceConfig record{*row, *column, *x, *y};
        // Bounded, so the grid size (the largest column and row plus one) and the picture
        // arithmetic stay far from overflow.
        const auto inGrid = [](int cell) { return cell >= 0 && cell < MAX_GRID_SIDE; };
        // Cells count from 0: column 99 passes and makes a grid of 100 columns, while column 100
        // is refused.
        if (!inGrid(record.row) || !inGrid(record.column)) {
            engine::Log::Warning("PunchConfig: " + nameForMessages + " piece record " + std::to_string(i) +
                                 " has column " + std::to_string(record.column) + " and row " +
                                 std::to_string(record.row) + "; both must be from 0 to " +
                                 std::to_string(MAX_GRID_SIDE - 1));
            return std::nullopt;
        }
        // A corner may be negative, since a piece's image rectangle may begin left of the picture
        // or above it.
        const auto nearPicture = [](int pixels) { return pixels >= -MAX_PICTURE_SIDE && pixels <= MAX_PICTURE_SIDE; };
        if (!nearPicture(record.X) || !nearPicture(record.Y)) {
            engine::Log::Warning("PunchConfig: " + nameForMessages + " piece record " + std::to_string(i) +
                                 " has its corner at " + std::to_string(record.X) + ", " + std::to_string(record.Y) +
                                 ", further than " + std::to_string(MAX_PICTURE_SIDE) + " pixels out");
            return std::nullopt;
        }
        configs.push_back(record);
    }
    return PunchConfig(*width, *height, std::move(configs));
}

std::optional<PunchConfig> PunchConfig::Load(const std::string& punchId)
{
    const std::string path = "Configs/punch_" + punchId;
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return std::nullopt;
    const std::optional<nlohmann::json> json = engine::JsonFile::Parse(*text, path);
    if (!json) return std::nullopt;
    return FromJson(*json, path);
}
