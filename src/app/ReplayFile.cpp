/*
 * Turns a recorded game into JSON text and back, and moves that text to and from disk. Writing
 * lays out a header, the inputs, the end tick and the event hash. Reading checks each of these as
 * it goes: the helpers throw Bad at the first thing that does not fit, and ReplayFromJson turns
 * that into an error text beside an empty replay, so callers get a reason and not an exception of
 * these kinds. Both directions share the format constants and the input key names, which keeps
 * them in step.
 */
#include "app/ReplayFile.h"

#include "app/BotCommand.h"
#include "app/EventLogHash.h"
#include "engine/JsonText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

using nlohmann::json;
using Kind = eng::InputEvent::Kind;

// Reading accepts only these exact two values, so raising the version turns away every file
// written before.
constexpr const char* kFormat = "cardmire-replay";
constexpr int kVersion = 1;
// A game in the window records every mouse move: hours of play, far beyond a content file.
constexpr std::uintmax_t kMaxReplayBytes = std::uintmax_t{256} << 20;
// A headless replay steps to its end: a forged end far in the future would never finish.
constexpr int64_t kMaxEndTick = int64_t{100} * 3600 * 60;  // 100 hours of play

// These names are the JSON keys of an input, used by writing and reading alike; changing one makes
// recordings that hold it unreadable.
const char* PointerName(Kind kind) {
    switch (kind) {
        case Kind::PointerDown: return "down";
        case Kind::PointerMove: return "move";
        case Kind::PointerUp: return "up";
        case Kind::KeyDown: return "keydown";
        case Kind::KeyUp: return "keyup";
    }
    return "";
}

// The shortest text that reads back as the same float ("264.16669", not "264.16668701171875").
double Shortest(float v) {
    // The digits are made from the float but parsed as a double, because JSON numbers are printed
    // as doubles: converting the float directly would bring out the long form.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double out = 0.0;
    std::from_chars(text, end, out);
    return out;
}

// The tick first, then what happened.
nlohmann::ordered_json InputToJson(const ReplayInput& input) {
    nlohmann::ordered_json j = {{"tick", input.tick}};
    if (!input.event) {
        j["action"] = input.action;
    } else if (input.event->kind == Kind::KeyDown || input.event->kind == Kind::KeyUp) {
        // Keys are stored by their number in eng::Key, so reordering that enum changes what
        // existing recordings press.
        j[PointerName(input.event->kind)] = static_cast<int>(input.event->key);
    } else {
        // Two plain numbers in braces become a JSON array, the [x, y] that NeedPoint expects.
        j[PointerName(input.event->kind)] = {Shortest(input.event->at.x), Shortest(input.event->at.y)};
    }
    return j;
}

// A refusal of the file, with where and why.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Finds a required key and checks its type, throwing Bad otherwise. Number types are compared
// loosely because the parser stores 7 as unsigned and -7 as signed; an exact comparison with
// number_integer would refuse the 7. The result refers into j, so j must outlive it.
const json& Need(const json& j, const char* key, json::value_t type, const char* what) {
    const auto it = j.find(key);
    if (it == j.end()) throw Bad(std::string("\"") + key + "\" is missing");
    const bool numberWanted = type == json::value_t::number_integer || type == json::value_t::number_float;
    const bool ok = numberWanted ? (type == json::value_t::number_float ? it->is_number() : it->is_number_integer())
                                 : it->type() == type;
    if (!ok) throw Bad(std::string("\"") + key + "\" is not " + what);
    return *it;
}

// A number above the signed 64-bit range turns negative in the conversion, so the same check
// refuses it.
int64_t NeedTick(const json& j, const char* key) {
    const json& v = Need(j, key, json::value_t::number_integer, "a whole number");
    const int64_t tick = v.get<int64_t>();
    if (tick < 0) throw Bad(std::string("\"") + key + "\" is negative");
    return tick;
}

// The limits are checked on the doubles, before narrowing to float; exactly 1e6 either way still
// passes.
eng::Vec2 NeedPoint(const json& v, const char* key) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw Bad(std::string("\"") + key + "\" is not a pair of numbers [x, y]");
    const double x = v[0].get<double>(), y = v[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
        throw Bad(std::string("\"") + key + "\" is off any canvas");
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Reads one input, which must hold a tick and exactly one thing that happened. Every known key is
// looked for and counted instead of stopping at the first, so {"tick": 5, "down": [1, 2], "up":
// [1, 2]} counts two and is refused.
ReplayInput InputFromJson(const json& j) {
    if (!j.is_object()) throw Bad("is not an object");
    ReplayInput in;
    in.tick = NeedTick(j, "tick");
    int kinds = 0;
    for (Kind kind : {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp, Kind::KeyDown, Kind::KeyUp}) {
        const char* name = PointerName(kind);
        const auto it = j.find(name);
        if (it == j.end()) continue;
        ++kinds;
        eng::InputEvent e;
        e.kind = kind;
        if (kind == Kind::KeyDown || kind == Kind::KeyUp) {
            // Anything but a whole number becomes -1, which the range check below refuses together
            // with 0.
            const int key = it->is_number_integer() ? it->get<int>() : -1;
            if (key <= 0 || key >= static_cast<int>(eng::Key::Count))
                throw Bad(std::string("\"") + name + "\" is not a key number (1 to " +
                          std::to_string(static_cast<int>(eng::Key::Count) - 1) + ")");
            e.key = static_cast<eng::Key>(key);
        } else {
            e.at = NeedPoint(*it, name);
        }
        in.event = e;
    }
    if (const auto it = j.find("action"); it != j.end()) {
        ++kinds;
        if (!it->is_string() || !BotCommands::ActionNamed(it->get<std::string>()))
            throw Bad("\"action\" names no action the game knows");
        in.action = it->get<std::string>();
    }
    if (kinds != 1) throw Bad("holds " + std::string(kinds ? "more than one of" : "none of") +
                              " down, move, up, keydown, keyup, action");
    return in;
}

// Takes 1 to 16 hex digits, as many as 64 bits hold, and the whole text must be used up: "1f"
// gives 31, while "0x1f" stops at the x and gives nothing.
std::optional<uint64_t> ParseHash(const std::string& text) {
    uint64_t value = 0;
    if (text.empty() || text.size() > 16) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Checks format and version before the rest, so a foreign file is refused for what it is and not
// for some missing key.
Replay ReplayFromValue(const json& j) {
    if (!j.is_object()) throw Bad("it is not a JSON object");
    if (j.value("format", std::string()) != kFormat) throw Bad(std::string("\"format\" is not \"") + kFormat + "\"");
    if (Need(j, "version", json::value_t::number_integer, "a whole number").get<int>() != kVersion)
        throw Bad("\"version\" is not " + std::to_string(kVersion) + " (the only one this game reads)");
    Replay r;
    r.mode = Need(j, "mode", json::value_t::string, "text").get<std::string>();
    if (r.mode != "fight" && r.mode != "run" && r.mode != "game") throw Bad("\"mode\" is not fight, run or game");
    const json& seed = Need(j, "seed", json::value_t::number_integer, "a whole number");
    // Compared in 64 bits before narrowing to int: 3000000000 is refused here, where the int would
    // have wrapped.
    if (seed.get<int64_t>() < INT32_MIN || seed.get<int64_t>() > INT32_MAX) throw Bad("\"seed\" is out of range");
    r.seed = seed.get<int>();
    r.playerClass = Need(j, "class", json::value_t::string, "text").get<std::string>();
    if (r.mode == "game" ? !r.playerClass.empty() : r.playerClass != "SLIME" && r.playerClass != "KOBOLD")
        throw Bad(r.mode == "game" ? "\"class\" is not \"\" (a game's class is chosen on the menu)"
                                   : "\"class\" is not SLIME or KOBOLD");
    const json& difficulty = Need(j, "difficulty", json::value_t::number_integer, "a whole number");
    if (difficulty.get<int64_t>() < 0 || difficulty.get<int64_t>() > 99) throw Bad("\"difficulty\" is not 0 to 99");
    r.difficulty = difficulty.get<int>();
    r.encounter = Need(j, "encounter", json::value_t::string, "text").get<std::string>();
    // Both sides equal means a mismatch: a fight with no encounter (true, true), or a run or game
    // that names one (false, false).
    if ((r.mode == "fight") == r.encounter.empty())
        throw Bad(r.mode == "fight" ? "\"encounter\" is empty in a fight" : "\"encounter\" is set outside a fight");
    r.content = Need(j, "content", json::value_t::string, "text").get<std::string>();
    // Parsed only to check the digits; the replay keeps the text itself, unlike the event hash
    // below, which is kept as a number.
    if (!ParseHash(r.content)) throw Bad("\"content\" is not a hash (hex digits)");
    r.endTick = NeedTick(j, "end");
    if (r.endTick > kMaxEndTick) throw Bad("\"end\" is past 100 hours of play");
    const auto hash = ParseHash(Need(j, "hash", json::value_t::string, "text").get<std::string>());
    if (!hash) throw Bad("\"hash\" is not a hash (hex digits)");
    r.eventHash = *hash;
    const json& inputs = Need(j, "inputs", json::value_t::array, "a list");
    // Ticks may repeat but never fall, so several inputs can share a tick and keep their order in
    // the file. Read after "end", since each tick is also held against it.
    int64_t previous = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        try {
            ReplayInput in = InputFromJson(inputs[i]);
            if (in.tick < previous) throw Bad("comes before the input above it (tick " + std::to_string(in.tick) + ")");
            if (in.tick > r.endTick) throw Bad("is past the end (tick " + std::to_string(in.tick) + ")");
            previous = in.tick;
            r.inputs.push_back(std::move(in));
        } catch (const Bad& bad) {
            // Puts the input's place in front, counted from 1: a bad third entry reads "input 3 is
            // not an object".
            throw Bad("input " + std::to_string(i + 1) + " " + bad.what());
        }
    }
    return r;
}

}  // namespace

std::string ReplayToJson(const Replay& r) {
    // The header a key a line, then one input a line, so the file reads and diffs well.
    const json header = {{"format", kFormat}, {"version", kVersion}, {"mode", r.mode},
                         {"seed", r.seed},     {"class", r.playerClass}, {"difficulty", r.difficulty},
                         {"encounter", r.encounter}, {"content", r.content}};
    std::ostringstream out;
    out << "{\n";
    // The order comes from this list, because a plain json object sorts its keys by name; dump()
    // supplies the quotes and escapes.
    for (const char* key : {"format", "version", "mode", "seed", "class", "difficulty", "encounter", "content"})
        out << "  \"" << key << "\": " << header.at(key).dump() << ",\n";
    out << "  \"inputs\": [";
    // The comma goes before each input but the first, so none trails after the last; an empty list
    // closes on its own line as [].
    for (size_t i = 0; i < r.inputs.size(); ++i) out << (i ? ",\n    " : "\n    ") << InputToJson(r.inputs[i]).dump();
    out << (r.inputs.empty() ? "],\n" : "\n  ],\n");
    out << "  \"end\": " << r.endTick << ",\n";
    out << "  \"hash\": " << json(HashText(r.eventHash)).dump() << "\n}\n";
    return out.str();
}

// Size and nesting are judged on the raw text, before any of it is built into a value. The result
// holds either a replay and an empty error, or no replay and the reason.
ReplayRead ReplayFromJson(const std::string& text) {
    if (text.size() > kMaxReplayBytes) return {std::nullopt, "it is far larger than any recording"};
    if (eng::JsonNestingDepth(text) > eng::kMaxJsonDepth) return {std::nullopt, "it nests deeper than any recording"};
    json value;
    try {
        value = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large for any type
        return {std::nullopt, std::string("it is not JSON: ") + e.what()};
    }
    try {
        return {ReplayFromValue(value), ""};
    } catch (const Bad& bad) {
        // Bad already says what is wrong in the file's terms; the handler below takes what the
        // library itself throws, such as for a "format" that holds a number.
        return {std::nullopt, bad.what()};
    } catch (const json::exception& e) {
        return {std::nullopt, std::string("it is malformed: ") + e.what()};
    }
}

// Returns an empty text on success, else the reason. An existing file is emptied on opening, so a
// failed write does not leave the old recording behind.
std::string WriteReplayFile(const Replay& replay, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot open it for writing";
    out << ReplayToJson(replay);
    // Pushes the buffered text out first, so a failure such as a full disk shows in the check that
    // follows.
    out.flush();
    if (!out) return "cannot write it";
    return "";
}

ReplayRead ReadReplayFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {std::nullopt, "there is no such file"};
    // Asked before reading, so an oversized file is never loaded. When the size cannot be told,
    // file_size returns the largest possible value and the file is refused here too.
    if (std::filesystem::file_size(file, ec) > kMaxReplayBytes)
        return {std::nullopt, "it is far larger than any recording"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "it cannot be opened"};
    std::ostringstream text;
    text << in.rdbuf();
    return ReplayFromJson(text.str());
}
