#include "engine/automation/Automation.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

#include "engine/automation/PathQuery.h"
#include "engine/automation/Stats.h"
#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/App.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace eng {

using automation::CommandError;
using automation::Json;

namespace {

Automation* gCurrent = nullptr;

// What the program registered, kept apart from the instance so that the next driver finds it too.
// A command name holds one handler; predicates form a list because conditionMet tries them in
// order.
struct Registry {
    std::function<Json()> state;
    std::function<Json(std::uint64_t)> native;
    std::map<std::string, automation::Driver::Handler> commands;
    std::vector<std::pair<std::string, Automation::Predicate>> predicates;  // in the order registered
};
// Built on first use, so registration works before an Automation exists.
Registry& registry() {
    static Registry r;
    return r;
}

constexpr double kMaxSeconds = 24 * 3600;  // one command never runs the game longer than a day

// Prefers the name the component was registered under; a type without an entry falls back to its
// typeName().
std::string componentName(const Component& c) {
    if (auto* e = ComponentRegistry::entryOf(c)) return e->name;
    return c.typeName();
}

Json components(const Node& n) {
    Json a = Json::array();
    for (std::size_t i = 0; i < n.componentCount(); ++i) a.push_back(componentName(*n.component(i)));
    return a;
}

// Gives matchPath its view of the scene. The closures hold `scene` by reference, so the result
// must not outlive it; find() uses it within one call.
automation::TreeAccess<Node> sceneAccess(Scene& scene) {
    automation::TreeAccess<Node> t;
    t.roots = [&scene] {
        std::vector<Node*> r;
        for (auto& n : scene.roots()) r.push_back(n.get());
        return r;
    };
    t.children = [](Node* n, std::vector<Node*>& out) {
        for (auto& c : n->children()) out.push_back(c.get());
    };
    t.name = [](Node* n) { return n->name(); };
    // The first component that has the field decides: an empty entry there ends the search with an
    // error, and later components are not asked. Failure is null plus the reason in `why`.
    t.field = [](Node* n, std::string_view field, int index, std::string& why) -> Node* {
        for (std::size_t i = 0; i < n->componentCount(); ++i) {
            auto nodes = ComponentRegistry::fieldNodes(*n->component(i), field);
            if (!nodes) continue;
            // A negative index asks for no particular entry and takes the first, however many
            // there are.
            if (index < 0) {
                if (nodes->size() == 1 && (*nodes)[0]) return (*nodes)[0];
                if (nodes->empty() || !(*nodes)[0]) {
                    why = "@" + std::string(field) + " on " + n->path() + " holds no node";
                    return nullptr;
                }
                return (*nodes)[0];
            }
            // index is at least 0 here, so the cast keeps its value. With 3 entries, 2 is the last
            // index accepted.
            if (static_cast<std::size_t>(index) >= nodes->size()) {
                why = "@" + std::string(field) + " on " + n->path() + " has " +
                      std::to_string(nodes->size()) + " entries, no [" + std::to_string(index) + "]";
                return nullptr;
            }
            if (!(*nodes)[static_cast<std::size_t>(index)]) {
                why = "@" + std::string(field) + "[" + std::to_string(index) + "] on " + n->path() +
                      " holds no node";
                return nullptr;
            }
            return (*nodes)[static_cast<std::size_t>(index)];
        }
        why = "no component on " + n->path() + " has a node field '" + std::string(field) + "'";
        return nullptr;
    };
    return t;
}

Json rectJson(const Node& n) {
    const Rect r = Screen::screenRect(n);
    auto round2 = [](float v) { return std::round(v * 100.0) / 100.0; };
    return Json::array({round2(r.x), round2(r.y), round2(r.width), round2(r.height)});
}

// Accepts lo <= v <= hi, both ends included. NaN needs the isfinite test, since it compares false
// with both bounds. The message prints the bounds as whole numbers, so callers should pass whole
// ones.
double finiteArg(const Json& r, const char* name, double lo, double hi) {
    const double v = automation::numberArg(r, name);
    if (!std::isfinite(v) || v < lo || v > hi)
        throw CommandError(std::string("argument '") + name + "' must be between " +
                           std::to_string(static_cast<long long>(lo)) + " and " +
                           std::to_string(static_cast<long long>(hi)));
    return v;
}

const char* prefTypeName(PrefType t) {
    switch (t) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "int";
}

// Compares by the stored type. A missing key or a value of another JSON type is unequal, not an
// error, so `wait` can keep polling for a pref the game has yet to write.
bool prefEquals(const std::string& key, const Json& want) {
    auto type = Prefs::store().TypeOf(key);
    if (!type) return false;
    switch (*type) {
        case PrefType::Int:
            // Compared as doubles, which hold every 32-bit int exactly, so 5 and 5.0 both match a
            // stored 5.
            return want.is_number() && static_cast<double>(Prefs::GetInt(key)) == want.get<double>();
        case PrefType::Float: {
            if (!want.is_number()) return false;
            const double have = Prefs::GetFloat(key), w = want.get<double>();
            // The tolerance is relative above 1 and fixed below it. A stored 0.1 reads back as
            // about 0.1000000015 and still equals 0.1; against 1000 the allowance is 0.001.
            return std::fabs(have - w) <= 1e-6 * std::max(1.0, std::fabs(w));
        }
        case PrefType::String:
            return want.is_string() && Prefs::GetString(key) == want.get<std::string>();
    }
    return false;
}

}  // namespace

Automation* Automation::current() {
    return gCurrent;
}

void Automation::setStateProvider(std::function<Json()> provider) {
    registry().state = std::move(provider);
}
void Automation::setNativeProvider(std::function<Json(std::uint64_t)> provider) {
    registry().native = std::move(provider);
}
// Kept in the registry for drivers made later, and added at once to the current one if there is
// one. The driver is served first because the registry line moves both arguments away.
void Automation::addCommand(std::string name, automation::Driver::Handler handler) {
    if (gCurrent) gCurrent->driver_.add(name, handler);
    registry().commands[std::move(name)] = std::move(handler);
}
// A known name is replaced in place and keeps its position; a new one goes to the end.
void Automation::addPredicate(std::string name, Predicate predicate) {
    auto& list = registry().predicates;
    for (auto& [n, p] : list)
        if (n == name) {
            p = std::move(predicate);
            return;
        }
    list.emplace_back(std::move(name), std::move(predicate));
}
// Drops what a later driver would pick up, and the providers and predicates at once. Commands
// already added to a live driver_ stay there.
void Automation::clearRegistrations() {
    registry() = Registry{};
}

// Registered commands are added after the built-in ones, so a program's command takes the place of
// a built-in of the same name.
Automation::Automation(App& app) : app_(app) {
    gCurrent = this;
    registerBuiltins();
    for (auto& [name, h] : registry().commands) driver_.add(name, h);
}

// A newer instance may have taken over gCurrent, and destroying an older one must not clear it.
Automation::~Automation() {
    if (gCurrent == this) gCurrent = nullptr;
}

Json Automation::pathOrNull(const Node* node) {
    return node ? Json(node->path()) : Json(nullptr);
}

Vec2 Automation::centreOf(const Node& node) {
    const Rect r = Screen::screenRect(node);
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// A path that matches nothing gives an empty list; a malformed path or a failed @field throws.
std::vector<Node*> Automation::find(const std::string& path) {
    automation::PathPattern p;
    if (std::string e = automation::parsePath(path, p); !e.empty()) throw CommandError(e);
    std::string err;
    // Layout is brought up to date before matching, so rects read from the returned nodes reflect
    // changes made since the last frame.
    UISystem::applyLayout(app_.engine().scene());
    auto nodes = automation::matchPath(p, sceneAccess(app_.engine().scene()), err);
    if (!err.empty()) throw CommandError(err);
    return nodes;
}

// With mustBeVisible, hidden nodes are dropped before counting, so one visible and one hidden
// match is still unambiguous. The error for several matches lists at most five paths.
Node* Automation::findOne(const std::string& path, bool mustBeVisible) {
    auto nodes = find(path);
    if (mustBeVisible) std::erase_if(nodes, [](Node* n) { return !UISystem::isVisible(*n); });
    if (nodes.empty())
        throw CommandError("no " + std::string(mustBeVisible ? "visible " : "") + "node matches '" + path +
                           "'");
    if (nodes.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < nodes.size() && i < 5; ++i) list += (i ? ", " : "") + nodes[i]->path();
        if (nodes.size() > 5) list += ", ...";
        throw CommandError(std::to_string(nodes.size()) + " " + (mustBeVisible ? "visible " : "") +
                           "nodes match '" + path + "': " + list);
    }
    return nodes.front();
}

// Here `active` takes the ancestors into account, whereas treeOf gives the node's own flag.
Json Automation::nodeInfo(Node& n) {
    Json o = Json::object();
    o["path"] = n.path();
    o["name"] = n.name();
    o["active"] = n.activeInHierarchy();
    o["visible"] = UISystem::isVisible(n);
    o["rect"] = rectJson(n);
    // An InputField's text wins over a Text on the same node. With neither, the answer has no
    // `text`.
    if (auto* f = n.GetComponent<InputField>())
        o["text"] = f->text();
    else if (auto* t = n.GetComponent<Text>())
        o["text"] = t->text;
    if (auto* s = n.GetComponent<Selectable>()) o["interactable"] = s->IsInteractable();
    o["components"] = components(n);
    return o;
}

// Recurses through the children, so call depth follows scene depth. Inactive nodes are included.
Json Automation::treeOf(Node& n) {
    Json o = Json::object();
    o["name"] = n.name();
    o["active"] = n.activeSelf();
    o["components"] = components(n);
    Json kids = Json::array();
    for (auto& c : n.children()) kids.push_back(treeOf(*c));
    o["children"] = std::move(kids);
    return o;
}

// One finger goes down, is dragged along the nodes and comes up again. An empty list sends no
// input at all.
std::vector<std::string> Automation::dragThrough(const std::vector<Node*>& nodes) {
    std::vector<std::string> hits;
    if (nodes.empty()) return hits;
    auto& es = EventSystem::current();
    // Handlers run by the pointer events may destroy nodes further down the list; a Ref that has
    // become empty is skipped in the loop below.
    std::vector<Ref<Node>> refs(nodes.begin(), nodes.end());
    auto note = [&](Node* over) {
        // The node that took the enter: the hit node or its nearest ancestor with a handler.
        for (Node* n = over; n; n = n->parent()) {
            bool has = false;
            for (std::size_t i = 0; i < n->componentCount() && !has; ++i)
                has = dynamic_cast<IPointerEnterHandler*>(n->component(i)) != nullptr;
            if (has) {
                // Only a repeat in a row is dropped: A, A, B, A is noted as A, B, A.
                if (hits.empty() || hits.back() != n->path()) hits.push_back(n->path());
                return;
            }
        }
    };
    Vec2 at = centreOf(*nodes.front());
    note(es.pointerDown(kFinger, at));
    for (std::size_t i = 1; i < refs.size(); ++i) {
        if (!refs[i]) continue;
        const Vec2 to = centreOf(*refs[i]);
        // Steps of at most a quarter of the smaller node side, so no node is skipped.
        const Rect r = Screen::screenRect(*refs[i]);
        // The floor of 2 keeps tiny nodes from causing a flood of moves. An 80 by 40 node gives a
        // step of 10, and a distance of 95 then takes 10 moves.
        const float step = std::max(2.f, std::min(r.width, r.height) * 0.25f);
        // At least one move goes out even when the centres coincide, and the last one, at k = n,
        // lands on the target centre.
        const int n = std::max(1, static_cast<int>(std::ceil(Vec2::distance(at, to) / step)));
        for (int k = 1; k <= n; ++k)
            note(es.pointerMove(kFinger, Vec2::lerp(at, to, static_cast<float>(k) / n)));
        at = to;
    }
    // Releases at the centre of the last node that still existed, where the finger already is.
    es.pointerUp(kFinger, at);
    return hits;
}

// Evaluates only the first condition whose name is a key of `until`, engine conditions before
// registered ones. An engine condition gets the whole object, because pref also needs `equals`; a
// predicate gets just its own value.
bool Automation::conditionMet(const Json& until) {
    for (const auto& [name, met] : conditions_)
        if (until.contains(name)) return met(until);
    for (const auto& [name, met] : registry().predicates)
        if (auto it = until.find(name); it != until.end()) return met(*it);
    std::string names;
    for (const auto& c : conditions_) names += (names.empty() ? "" : ", ") + c.first;
    for (const auto& p : registry().predicates) names += ", " + p.first;
    throw CommandError("until needs one of: " + names);
}

void Automation::registerBuiltins() {
    addTimeCommands();
    addInputCommands();
    addSceneQueries();
    addRecordQueries();
    addPrefsCommands();
    addSessionCommands();
    addWaitCommand();
}

// advance, frames, clock: virtual time and the device clock.
void Automation::addTimeCommands() {
    // Called once the frames have run, so `time` is the clock after them. The handlers hold a
    // copy, because they outlive this method.
    auto timing = [](Json& a, int frames) {
        a["frames"] = frames;
        a["time"] = Time::time();
    };
    driver_.add("advance", [this, timing](const Json& r, Json& a) {
        const double s = finiteArg(r, "seconds", 0, kMaxSeconds);
        timing(a, app_.advance(s));
    });
    driver_.add("frames", [this, timing](const Json& r, Json& a) {
        // The limit is one day at 60 frames a second, 5184000 frames, which fits an int.
        const double n = finiteArg(r, "n", 0, kMaxSeconds * 60);
        if (n != std::floor(n)) throw CommandError("argument 'n' must be a whole number");
        app_.runFrames(static_cast<int>(n));
        timing(a, static_cast<int>(n));
    });
    driver_.add("clock", [](const Json& r, Json& a) {
        // Both arguments are optional. set_ms goes first, so one command can set a time and step
        // on from it; with neither, the command only reports the time.
        if (r.contains("set_ms")) {
            // 9e15 lies below 2^53, about 9.007e15, so whole milliseconds up to it are exact in a
            // double and fit the 64-bit cast.
            const double v = finiteArg(r, "set_ms", 0, 9e15);
            DeviceClock::setMs(static_cast<std::int64_t>(v));
        }
        if (r.contains("advance_ms")) {
            // The device clock only runs forward; set_ms moves it anywhere.
            const double v = finiteArg(r, "advance_ms", 0, 9e15);
            DeviceClock::advanceMs(static_cast<std::int64_t>(v));
        }
        a["now_ms"] = DeviceClock::nowMs();
    });
}

// tap, pointer, text, key: a player's input, through the event system.
void Automation::addInputCommands() {
    // Presses and releases at the centre of the one visible match. `hit` is what the event system
    // found there, which need not be the node asked for if another covers it.
    driver_.add("tap", [this](const Json& r, Json& a) {
        Node* n = findOne(automation::stringArg(r, "path"), true);
        const Vec2 c = centreOf(*n);
        auto& es = EventSystem::current();
        Node* pressed = es.pointerDown(kFinger, c);
        // The path is taken before the release, since a handler run by the release could destroy
        // the pressed node.
        Json hit = pathOrNull(pressed);
        es.pointerUp(kFinger, c);
        a["hit"] = std::move(hit);
    });
    // x and y are read before the action is looked at, so `up` needs them as well.
    driver_.add("pointer", [](const Json& r, Json& a) {
        const std::string action = automation::stringArg(r, "action");
        const Vec2 p{static_cast<float>(finiteArg(r, "x", -1e6, 1e6)),
                     static_cast<float>(finiteArg(r, "y", -1e6, 1e6))};
        auto& es = EventSystem::current();
        Node* hit = nullptr;
        if (action == "down")
            hit = es.pointerDown(kFinger, p);
        else if (action == "move") {
            // Without a press, a move is refused before the event system sees it; `up` follows the
            // same rule.
            const PointerEventData* ptr = es.pointer(kFinger);
            if (!ptr || !ptr->pressed) throw CommandError("pointer move needs a pointer down first");
            hit = es.pointerMove(kFinger, p);
        } else if (action == "up") {
            const PointerEventData* ptr = es.pointer(kFinger);
            if (!ptr || !ptr->pressed) throw CommandError("pointer up needs a pointer down first");
            hit = es.pointerUp(kFinger, p);
        } else
            throw CommandError("action must be down, move or up, not '" + action + "'");
        a["hit"] = pathOrNull(hit);
    });
    // Follows a player's steps: select the field, activate it, type, deactivate. The checks come
    // first, so a refused command leaves the field unchanged.
    driver_.add("text", [this](const Json& r, Json&) {
        Node* n = findOne(automation::stringArg(r, "path"), true);
        const std::string value = automation::stringArg(r, "value");
        auto* f = n->GetComponent<InputField>();
        if (!f) throw CommandError(n->path() + " is not an input field");
        if (!f->IsInteractable()) throw CommandError(n->path() + " is not interactable");
        EventSystem::current().SetSelectedGameObject(n);
        f->ActivateInputField();
        // Typing replaces what the field held, as after selecting all.
        f->setText("");
        f->type(value);
        f->DeactivateInputField();
    });
    // Press and release both set the key's state, but only a press is passed on as an editing key.
    driver_.add("key", [](const Json& r, Json&) {
        const std::string name = automation::stringArg(r, "name");
        const bool down = automation::boolArg(r, "down");
        const KeyCode k = keyFromName(name);
        if (k == KeyCode::None)
            throw CommandError("unknown key '" + name + "' (e.g. LeftAlt, Return, A, Alpha1, F5)");
        Keyboard::setKey(k, down);
        if (down) EventSystem::current().editKey(k);
    });
}

// find, tree: what is in the scene.
void Automation::addSceneQueries() {
    // Takes any number of matches, hidden ones too, and answers with an empty list for none.
    driver_.add("find", [this](const Json& r, Json& a) {
        Json list = Json::array();
        for (Node* n : find(automation::stringArg(r, "path"))) list.push_back(nodeInfo(*n));
        a["nodes"] = std::move(list);
    });
    driver_.add("tree", [this](const Json& r, Json& a) {
        // contains() comes first because operator[] on a const Json needs the key to exist. A null
        // root counts as no root.
        if (r.contains("root") && !r["root"].is_null()) {
            a["tree"] = treeOf(*findOne(automation::stringArg(r, "root"), false));
            return;
        }
        // A scene can have several roots, so they are wrapped in a nameless node of the same shape
        // as the others.
        Json o{{"name", ""}, {"active", true}, {"components", Json::array()}, {"children", Json::array()}};
        for (auto& n : app_.engine().scene().roots()) o["children"].push_back(treeOf(*n));
        a["tree"] = std::move(o);
    });
}

// state, native, log, files: what the program reports and what it has written.
void Automation::addRecordQueries() {
    driver_.add("stats", [this](const Json& r, Json& a) {
        automation::statsCommand(r, a);  // memory the engine holds: Stats.h
        a["framesDrawn"] = app_.framesDrawn();
    });
    driver_.add("state", [](const Json&, Json& a) {
        if (!registry().state) throw CommandError("the game has not registered a state provider");
        Json s = registry().state();
        if (s.is_object())
            for (auto& [k, v] : s.items()) a[k] = v;
    });
    driver_.add("native", [](const Json& r, Json& a) {
        if (!registry().native) throw CommandError("the game has not registered a native-call log");
        const double since = finiteArg(r.contains("since") ? r : Json{{"since", 0}}, "since", 0, 9e15);
        Json s = registry().native(static_cast<std::uint64_t>(since));
        if (s.is_object())
            for (auto& [k, v] : s.items()) a[k] = v;
    });
    driver_.add("log", [](const Json& r, Json& a) {
        const double since = r.contains("since") ? finiteArg(r, "since", 0, 9e15) : 0;
        Json lines = Json::array();
        for (const auto& l : Log::since(static_cast<std::uint64_t>(since)))
            lines.push_back(
                Json{{"n", l.n}, {"level", std::string(logLevelName(l.level))}, {"text", l.text}});
        a["lines"] = std::move(lines);
        a["next"] = Log::next();
    });
    driver_.add("files", [](const Json&, Json& a) {
        namespace fs = std::filesystem;
        const fs::path dir = Application::persistentDataPath();
        Json list = Json::array();
        std::error_code ec;
        std::vector<std::pair<std::string, std::uintmax_t>> found;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            found.emplace_back(fs::relative(it->path(), dir, ec).generic_string(), it->file_size(ec));
        }
        std::sort(found.begin(), found.end());
        for (auto& [name, size] : found) list.push_back(Json{{"name", name}, {"size", size}});
        a["files"] = std::move(list);
    });
}

// prefs, setpref: the stored preferences.
void Automation::addPrefsCommands() {
    driver_.add("prefs", [](const Json&, Json& a) {
        Json o = Json::object();
        for (const auto& e : Prefs::store().All()) {
            Json v;
            switch (e.type) {
                case PrefType::Int:
                    v = e.intValue;
                    break;
                case PrefType::Float:
                    v = json::floatForJson(e.floatValue);
                    break;
                case PrefType::String:
                    v = e.stringValue;
                    break;
            }
            o[e.key] = Json{{"type", prefTypeName(e.type)}, {"value", v}};
        }
        a["prefs"] = std::move(o);
    });
    // The value must fit the named type; a string is not parsed into a number. Each check comes
    // before the write, so a refused value leaves the pref as it was.
    driver_.add("setpref", [](const Json& r, Json&) {
        const std::string key = automation::stringArg(r, "key");
        const std::string type = automation::stringArg(r, "type");
        if (key.empty()) throw CommandError("key must not be empty");
        if (!r.contains("value")) throw CommandError("missing argument 'value'");
        const Json& v = r["value"];
        if (type == "int") {
            // A number written with a fraction, even 3.0, is not an integer to Json and is
            // refused. The range is tested on a double, before get<int>() could overflow.
            if (!v.is_number_integer() || v.get<double>() < -2147483648.0 || v.get<double>() > 2147483647.0)
                throw CommandError("value of an int pref must be a whole number in 32 bits");
            Prefs::SetInt(key, v.get<int>());
        } else if (type == "float") {
            // Tested after narrowing: 1e39 is finite as a double but infinite as a float, so it is
            // refused.
            if (!v.is_number() || !std::isfinite(static_cast<float>(v.get<double>())))
                throw CommandError("value of a float pref must be a finite number in 32 bits");
            Prefs::SetFloat(key, static_cast<float>(v.get<double>()));
        } else if (type == "string") {
            if (!v.is_string()) throw CommandError("value of a string pref must be a string");
            Prefs::SetString(key, v.get<std::string>());
        } else {
            throw CommandError("type must be int, float or string, not '" + type + "'");
        }
    });
}

// lifecycle, screenshot: the app's life and its picture.
void Automation::addSessionCommands() {
    driver_.add("lifecycle", [this](const Json& r, Json&) {
        const std::string e = automation::stringArg(r, "event");
        if (e == "pause")
            app_.pause(true);
        else if (e == "resume")
            app_.pause(false);
        else if (e == "quit") {
            // Stopping the driver as well ends the command loop in run().
            app_.quit();
            driver_.stop();
        } else
            throw CommandError("event must be pause, resume or quit, not '" + e + "'");
    });
    driver_.add("screenshot", [this](const Json& r, Json& a) {
        const std::string file = automation::stringArg(r, "file");
        if (file.empty()) throw CommandError("file must not be empty");
        int w = 0, h = 0;
        if (!app_.screenshot(file, &w, &h)) throw CommandError("could not write the screenshot to " + file);
        a["width"] = w;
        a["height"] = h;
    });
}

// wait and the engine's own conditions: node (a visible match exists), gone (none), pref
// (the stored value equals "equals").
void Automation::addWaitCommand() {
    // True as soon as one match is visible. `gone` is the negation, so a node that exists but is
    // hidden counts as gone. A failed @field throws in find() and ends the wait with an error.
    auto anyVisible = [this](const Json& until, const char* key) {
        const Json& path = until.at(key);
        if (!path.is_string()) throw CommandError(std::string("until.") + key + " must be a path");
        for (Node* n : find(path.get<std::string>()))
            if (UISystem::isVisible(*n)) return true;
        return false;
    };
    conditions_.emplace_back("node", [anyVisible](const Json& until) { return anyVisible(until, "node"); });
    conditions_.emplace_back("gone", [anyVisible](const Json& until) { return !anyVisible(until, "gone"); });
    conditions_.emplace_back("pref", [](const Json& until) {
        const Json& key = until.at("pref");
        if (!key.is_string()) throw CommandError("until.pref must be a key");
        if (!until.contains("equals")) throw CommandError("until.pref needs 'equals'");
        return prefEquals(key.get<std::string>(), until.at("equals"));
    });

    driver_.add("wait", [this](const Json& r, Json& a) {
        if (!r.contains("until") || !r["until"].is_object())
            throw CommandError("missing argument 'until' (an object)");
        const double timeout = r.contains("timeout") ? finiteArg(r, "timeout", 0, kMaxSeconds) : 10.0;
        const Json& until = r["until"];
        // The timeout is counted in frames at 60 a second and rounded up: 0.51 gives 30.6 and so
        // 31 frames. Taking off 1e-9 keeps a rounding error just above a whole number from adding
        // a frame.
        const int limit = static_cast<int>(std::ceil(timeout * 60 - 1e-9));
        int frames = 0;
        // Tested before the first frame, so a condition that already holds answers with 0 frames,
        // and a timeout of 0 makes a single test.
        bool met = conditionMet(until);
        // Running out of frames or a quit is not an error: the answer comes back with `met` false.
        while (!met && frames < limit && !app_.quitRequested()) {
            app_.frame();
            ++frames;
            met = conditionMet(until);
        }
        a["met"] = met;
        a["frames"] = frames;
        a["time"] = Time::time();
    });
}

std::string Automation::answer(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) return {};
    return driver_.handleLine(line).dump(-1, ' ', false, Json::error_handler_t::replace);
}

int Automation::run(std::istream& in, std::ostream& out) {
    if (app_.headless()) {
        driver_.run(in, out, [this] { return app_.quitRequested(); });
    } else {
        // Windowed: a reader thread hands lines to the main loop, which keeps drawing.
        std::mutex m;
        std::deque<std::string> lines;
        std::atomic<bool> eof{false};
        std::thread reader([&] {
            std::string line;
            while (std::getline(in, line)) {
                std::lock_guard lock(m);
                lines.push_back(line);
            }
            eof = true;
        });
        while (!driver_.stopped() && !app_.quitRequested()) {
            std::optional<std::string> line;
            {
                std::lock_guard lock(m);
                if (!lines.empty()) {
                    line = std::move(lines.front());
                    lines.pop_front();
                }
            }
            if (line) {
                const std::string reply = answer(std::move(*line));
                if (reply.empty()) continue;
                out << reply << '\n';
                out.flush();
                continue;
            }
            if (eof) break;
            app_.frame();
        }
        // The reader may still be blocked on input; it ends with the process.
        reader.detach();
    }
    app_.quit();
    return 0;
}

}  // namespace eng
