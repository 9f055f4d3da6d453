#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

// What the platform recorded that the engine does not keep.
struct SnapshotContext {
    // Addresses the game asked to open, oldest first (null: none recorded).
    const std::vector<std::string>* OpenedUrls = nullptr;
};

// One picture of the whole running game as JSON, for scripted runs, tests and bug reports: the
// clock, the active scene with every scene object (path, active flags, placement, and what its
// interface widgets or sprite renderer show), the camera, the play state with every piece, the
// interaction block, music and effects, the stored preferences, the language, the log, the
// addresses the game asked to open and whether it asked to end. Reading it changes nothing in
// the game: nothing is created, loaded or started by it.
//
// Objects are keyed by their scene path (names from the root joined by "/"); a path that occurs
// more than once gets " #2", " #3", ... after the first. Pieces are keyed by their object name.
// Numbers are rounded to four decimals so that snapshots read well and compare as text.
class StateSnapshot {
public:
    using Json = nlohmann::ordered_json;
    using Context = SnapshotContext;

    // The top-level sections, in the order they are written.
    static const std::vector<std::string>& Sections();

    // The whole snapshot, or only the named top-level section (then the object holds that one
    // member; unknown names give an empty object).
    static Json Build(engine::Engine& engine, const Context& context = {}, std::string_view onlySection = {});

    // The snapshot cut down to what the JSON pointer walks through: the value it names is the same
    // as in the whole snapshot, and missing where that misses it. Only the section the pointer
    // starts in is built, and of the objects only the one it names, so reading one value every
    // frame costs little.
    static Json BuildFor(engine::Engine& engine, const Context& context, const std::string& pointer);

    // Pretty-printed with two spaces, ending in a newline.
    static std::string ToText(const Json& snapshot);

    // The key an object has under "objects" before duplicates are numbered.
    static std::string PathOf(engine::SceneObject& object);

    // Rounds to four decimals; NaN and infinities are kept (JSON writes them as null).
    static double Round(double value);
};
