/*
 * Converts a game in progress to text and back. Serialize writes the header fields and pieces in a
 * fixed order and closes the text with a line made from what precedes it. Parse has that closing
 * line split off first, then walks the body with a Reader in the same order, stopping at the first
 * thing that does not fit and naming it in the problem text. A change to the fields or their order
 * has to be made in both, together with the format version.
 */
#include "game/app/SavedGame.h"

#include "engine/prefs/ClosingLine.h"
#include "engine/prefs/NumberText.h"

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
// Names are "<length> <bytes>", so they may hold any bytes. The closing line (ClosingLine)
// counts the pieces and checksums the rest.
constexpr std::string_view MAGIC = "lurv-game ";
// Sorting orders grow by two for every pick-up; this leaves room for any real game.
constexpr int MAX_SORTING_ORDER = 1 << 28;

using engine::NumberText;

// Reads the text a line holds after the cursor, word by word.
class Reader {
public:
    // Holds only a view, so the text must outlive the reader.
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
    // The word is consumed even when it does not match, so a failed call cannot be retried with
    // another keyword.
    bool Keyword(std::string_view keyword) { return Word() == keyword && Space(); }

    // The whole word must be the number: "5x4" read as an int stops at the x and fails, as does a
    // value too large for T.
    template <typename T>
    bool Number(T& value)
    {
        std::string_view word = Word();
        if (word.empty()) return false;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        return ec == std::errc() && end == word.data() + word.size();
    }
    bool Int(int& value, int low, int high) { return Number(value) && value >= low && value <= high; }
    // from_chars also accepts "inf" and "nan", which must not reach a position or the zoom.
    bool Finite(float& value) { return Number(value) && std::isfinite(value); }

    // "<length> <bytes>"
    bool Name(std::string& name)
    {
        std::size_t length = 0;
        if (!Number(length) || length > SavedGame::MAX_NAME_BYTES || !Space()) return false;
        // The cursor never passes the end of the text, so this subtraction cannot wrap.
        if (length > _text.size() - _pos) return false;
        // The bytes are taken by count and not by word, so a space or line break inside a name
        // does not end it.
        name.assign(_text.substr(_pos, length));
        _pos += length;
        return true;
    }

private:
    // Moves the cursor only on a match; at the end of the text it fails.
    bool Take(char c)
    {
        if (_pos >= _text.size() || _text[_pos] != c) return false;
        ++_pos;
        return true;
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

// Reads the rest of a line after its "piece" keyword. The chain stops at the first bad field,
// leaving the piece partly filled, so its contents count only when this returns true.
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

// The pointer leads into Pieces and is valid only until that vector changes; null means no piece
// has this cell. Parse refuses repeated cells, so in a parsed game the first match is the only
// one.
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
    // A size estimate to spare reallocations, not a limit: 20 pieces reserve 128 + 20 * 48 = 1088
    // bytes.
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
    // The std::string is needed because two character pointers cannot be added.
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
    // This has to come last, as it covers the text built so far; Parse compares the piece count
    // given here with the pieces it reads.
    engine::ClosingLine::Append(text, Pieces.size());
    return text;
}

bool SavedGame::Parse(const std::string& textIn, SavedGame& game, std::string& problem)
{
    const std::string_view text = textIn;
    // Clears whatever the caller's game held. After a failure it may hold the fields read up to
    // that point, so it is usable only when Parse returns true.
    game = SavedGame{};
    if (text.empty()) {
        problem = "empty";
        return false;
    }
    // Compares only as many characters as the text has, so a file cut off after "lurv-g" is not
    // called foreign here but goes on to the closing line's check.
    if (text.substr(0, MAGIC.size()) != MAGIC.substr(0, std::min(MAGIC.size(), text.size()))) {
        problem = "garbled (not a saved game)";
        return false;
    }
    std::string_view body;
    std::size_t count = 0;
    if (!engine::ClosingLine::Split(text, body, count, problem)) return false;

    Reader in(body);
    int version = 0;
    if (!in.Keyword("lurv-game") || !in.Number(version) || !in.LineEnd()) {
        problem = "garbled (bad header)";
        return false;
    }
    // Checked before any other field is read, so a file in another format is reported by its
    // version and not as a bad header.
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
    // An empty edition is accepted, while the motif and punch must be named and the zoom must be
    // above zero.
    if (!header || game.Motif.empty() || game.Punch.empty() || game.PlayZoom <= 0.0f) {
        problem = "garbled (bad game header)";
        return false;
    }
    game.PieceMoved = moved == 1;

    // The cells taken so far; a second piece for the same column and row fails to insert and is
    // refused.
    std::set<std::pair<int, int>> cells;
    while (!in.AtEnd()) {
        SavedPiece piece;
        // The limit is tested before the next piece is read, so Pieces never grows past
        // MAX_PIECES.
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
    // Each line may be well formed and the total still differ from the count in the closing line.
    if (game.Pieces.size() != count) {
        problem = "garbled (piece count mismatch)";
        return false;
    }
    return true;
}
