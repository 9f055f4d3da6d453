#include "game/app/SavedGame.h"

#include "engine/prefs/CrashSafeFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

namespace {

// The file is text so a person can read it:
//   lurv-game 1
//   motif 18 00001_KittenGarden
//   punch 3 5x4
//   edition 7 Animals
//   zoom 8.5
//   orders 41 7
//   moved 1
//   piece 0 0 -3.25 4.5 -7 0 13        column, row, x, y, tilt, locked, sorting order
//   end 20 1a2b3c4d
// Names are "<length> <bytes>", so they may hold any bytes. The closing line gives the number
// of pieces and the CRC-32 of everything before it: a file without it was cut short, a file
// whose checksum differs was damaged.
constexpr std::string_view MAGIC = "lurv-game ";
constexpr std::string_view TRAILER = "end ";
// Sorting orders grow by two for every pick-up; this leaves room for any real game.
constexpr int MAX_SORTING_ORDER = 1 << 28;

template <typename T>
std::string NumberText(T value)
{
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec; // 64 characters hold any int or float
    return std::string(buffer.data(), end);
}

// Reads the text a line holds after the cursor, word by word.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _pos >= _text.size(); }

    // The next word, ending at a space or the end of the line (not consumed).
    std::string_view Word()
    {
        std::size_t end = _pos;
        while (end < _text.size() && _text[end] != ' ' && _text[end] != '\n') ++end;
        std::string_view word = _text.substr(_pos, end - _pos);
        _pos = end;
        return word;
    }
    bool Space() { return Take(' '); }
    bool LineEnd() { return Take('\n'); }
    bool Keyword(std::string_view keyword) { return Word() == keyword && Space(); }

    template <typename T>
    bool Number(T& value)
    {
        std::string_view word = Word();
        if (word.empty()) return false;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        return ec == std::errc() && end == word.data() + word.size();
    }
    bool Int(int& value, int low, int high) { return Number(value) && value >= low && value <= high; }
    bool Finite(float& value) { return Number(value) && std::isfinite(value); }

    // "<length> <bytes>"
    bool Name(std::string& name)
    {
        std::size_t length = 0;
        if (!Number(length) || length > SavedGame::MAX_NAME_BYTES || !Space()) return false;
        if (length > _text.size() - _pos) return false;
        name.assign(_text.substr(_pos, length));
        _pos += length;
        return true;
    }

private:
    bool Take(char c)
    {
        if (_pos >= _text.size() || _text[_pos] != c) return false;
        ++_pos;
        return true;
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

bool ReadPiece(Reader& in, SavedPiece& piece)
{
    int locked = 0;
    const bool ok = in.Int(piece.X, 0, SavedGame::MAX_GRID - 1) && in.Space() &&
                    in.Int(piece.Y, 0, SavedGame::MAX_GRID - 1) && in.Space() && in.Finite(piece.PositionX) &&
                    in.Space() && in.Finite(piece.PositionY) && in.Space() && in.Int(piece.Rotation, -360, 360) &&
                    in.Space() && in.Int(locked, 0, 1) && in.Space() &&
                    in.Int(piece.SortingOrder, -MAX_SORTING_ORDER, MAX_SORTING_ORDER) && in.LineEnd();
    piece.Locked = locked == 1;
    return ok;
}

} // namespace

const SavedPiece* SavedGame::FindPiece(int x, int y) const
{
    for (const SavedPiece& piece : Pieces) {
        if (piece.X == x && piece.Y == y) return &piece;
    }
    return nullptr;
}

int SavedGame::LockedCount() const
{
    int count = 0;
    for (const SavedPiece& piece : Pieces) count += piece.Locked ? 1 : 0;
    return count;
}

std::string SavedGame::Serialize() const
{
    std::string text;
    text.reserve(128 + Pieces.size() * 48);
    text += MAGIC;
    text += NumberText(FORMAT_VERSION);
    text += '\n';
    for (const auto& [key, name] : {std::pair<const char*, const std::string*>{"motif", &Motif},
             {"punch", &Punch}, {"edition", &Edition}}) {
        text += key;
        text += ' ';
        text += NumberText(name->size());
        text += ' ';
        text += *name;
        text += '\n';
    }
    text += "zoom " + NumberText(PlayZoom) + '\n';
    text += "orders " + NumberText(SortingOrder) + ' ' + NumberText(SnappedSortingOrder) + '\n';
    text += std::string("moved ") + (PieceMoved ? "1" : "0") + '\n';
    for (const SavedPiece& p : Pieces) {
        text += "piece ";
        text += NumberText(p.X);
        text += ' ';
        text += NumberText(p.Y);
        text += ' ';
        text += NumberText(p.PositionX);
        text += ' ';
        text += NumberText(p.PositionY);
        text += ' ';
        text += NumberText(p.Rotation);
        text += p.Locked ? " 1 " : " 0 ";
        text += NumberText(p.SortingOrder);
        text += '\n';
    }
    std::array<char, 9> crc{};
    std::snprintf(crc.data(), crc.size(), "%08x", static_cast<unsigned>(engine::CrashSafeFile::Crc32(text)));
    text += TRAILER;
    text += NumberText(Pieces.size());
    text += ' ';
    text += crc.data();
    text += '\n';
    return text;
}

bool SavedGame::Parse(const std::string& textIn, SavedGame& game, std::string& problem)
{
    const std::string_view text = textIn;
    game = SavedGame{};
    if (text.empty()) {
        problem = "empty";
        return false;
    }
    if (text.substr(0, MAGIC.size()) != MAGIC.substr(0, std::min(MAGIC.size(), text.size()))) {
        problem = "garbled (not a saved game)";
        return false;
    }
    // The closing line is the last one; without it the file was cut short.
    if (text.back() != '\n') {
        problem = "truncated";
        return false;
    }
    std::size_t trailerStart = text.rfind('\n', text.size() - 2);
    trailerStart = trailerStart == std::string_view::npos ? 0 : trailerStart + 1;
    if (text.substr(trailerStart, TRAILER.size()) != TRAILER) {
        problem = "truncated";
        return false;
    }
    Reader trailer(text.substr(trailerStart + TRAILER.size()));
    std::size_t count = 0;
    std::string_view crcText;
    if (!trailer.Number(count) || !trailer.Space() || (crcText = trailer.Word()).size() != 8 || !trailer.LineEnd() ||
        !trailer.AtEnd() || crcText.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        problem = "garbled (bad closing line)";
        return false;
    }
    std::uint32_t crc = 0;
    std::from_chars(crcText.data(), crcText.data() + crcText.size(), crc, 16);
    const std::string_view body = text.substr(0, trailerStart);
    if (engine::CrashSafeFile::Crc32(body) != crc) {
        problem = "garbled (checksum mismatch)";
        return false;
    }

    Reader in(body);
    int version = 0;
    if (!in.Keyword("lurv-game") || !in.Number(version) || !in.LineEnd()) {
        problem = "garbled (bad header)";
        return false;
    }
    if (version != FORMAT_VERSION) {
        problem = "of unknown format version " + std::to_string(version);
        return false;
    }
    int moved = 0;
    const bool header = in.Keyword("motif") && in.Name(game.Motif) && in.LineEnd() && in.Keyword("punch") &&
                        in.Name(game.Punch) && in.LineEnd() && in.Keyword("edition") && in.Name(game.Edition) &&
                        in.LineEnd() && in.Keyword("zoom") && in.Finite(game.PlayZoom) && in.LineEnd() &&
                        in.Keyword("orders") && in.Int(game.SortingOrder, 0, MAX_SORTING_ORDER) && in.Space() &&
                        in.Int(game.SnappedSortingOrder, 0, MAX_SORTING_ORDER) && in.LineEnd() &&
                        in.Keyword("moved") && in.Int(moved, 0, 1) && in.LineEnd();
    if (!header || game.Motif.empty() || game.Punch.empty() || game.PlayZoom <= 0.0f) {
        problem = "garbled (bad game header)";
        return false;
    }
    game.PieceMoved = moved == 1;

    std::set<std::pair<int, int>> cells;
    while (!in.AtEnd()) {
        SavedPiece piece;
        if (game.Pieces.size() >= MAX_PIECES || !in.Keyword("piece") || !ReadPiece(in, piece)) {
            problem = "garbled (bad piece)";
            return false;
        }
        if (!cells.emplace(piece.X, piece.Y).second) {
            problem = "garbled (a piece stored twice)";
            return false;
        }
        game.Pieces.push_back(piece);
    }
    if (game.Pieces.size() != count) {
        problem = "garbled (piece count mismatch)";
        return false;
    }
    return true;
}
