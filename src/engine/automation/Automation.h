#pragma once
// The automation driver bound to the running app: the engine-level commands (advance, frames,
// find, tap, pointer, text, key, prefs, setpref, files, log, clock, lifecycle, screenshot,
// tree, wait) and what the program registers: the `state` and `native` answers, its own
// commands and its own conditions of `wait`. Registration works before or after the driver
// starts.
//
// Driver input is the same input as a player's: taps and pointer moves go through the event
// system at logical screen coordinates, with their own finger (pointer id kFinger).

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "engine/automation/Driver.h"
#include "engine/core/Math.h"

namespace eng {

class App;
class Node;

class Automation {
public:
    static constexpr int kFinger = 0;

    explicit Automation(App& app);
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    static Automation* current();

    // ---- what the program registers (kept across driver instances)
    // `state`: the answer's fields.
    static void setStateProvider(std::function<automation::Json()> provider);
    // `native`: {"calls": [...], "next": n} for calls numbered >= since.
    static void setNativeProvider(std::function<automation::Json(std::uint64_t since)> provider);
    // Any further command, e.g. "cells". Replaces a command of the same name.
    static void addCommand(std::string name, automation::Driver::Handler handler);
    // A condition of `wait`: {"until": {name: value}} is met when the predicate says so for
    // that value; it throws CommandError for a malformed value. The engine's own (node, gone,
    // pref) come first; another of the same name replaces it.
    using Predicate = std::function<bool(const automation::Json& value)>;
    static void addPredicate(std::string name, Predicate predicate);
    static void clearRegistrations();

    // ---- helpers for game commands
    // Nodes a path names (see PathQuery.h); throws CommandError for a malformed path or an
    // unresolvable @field.
    std::vector<Node*> find(const std::string& path);
    // Exactly one node (visible when asked), else CommandError saying what matched.
    Node* findOne(const std::string& path, bool mustBeVisible);
    // Centre of the node's rect in logical screen coordinates.
    static Vec2 centreOf(const Node& node);
    // Press at the first node, move through the centre of each (with steps between, so every
    // node crossed gets its enter), release on the last. Returns the path of every node the
    // finger entered that has an enter handler, in order, without repeats in a row.
    std::vector<std::string> dragThrough(const std::vector<Node*>& nodes);
    static automation::Json pathOrNull(const Node* node);

    automation::Driver& driver() { return driver_; }

    // Headless: reads commands until end of input or `quit`; windowed: reads on a thread and
    // runs the commands between frames while the game keeps running. Then the quit lifecycle.
    // Returns the exit code.
    int run(std::istream& in, std::ostream& out);
    // One line as the windowed loop handles it: the answer line (without newline), or empty for
    // a blank line, which gets no answer.
    std::string answer(std::string line);

private:
    void registerBuiltins();
    void addTimeCommands();
    void addInputCommands();
    void addSceneQueries();
    void addRecordQueries();
    void addPrefsCommands();
    void addSessionCommands();
    void addWaitCommand();
    automation::Json nodeInfo(Node& n);
    automation::Json treeOf(Node& n);
    bool conditionMet(const automation::Json& until);

    App& app_;
    automation::Driver driver_;
    // The engine's own conditions of `wait`, in order; each reads its arguments from `until`.
    std::vector<std::pair<std::string, std::function<bool(const automation::Json& until)>>> conditions_;
};

}  // namespace eng
