/*
 * Turns one JSON text line into one answer object, and repeats that over a stream until input ends
 * or the loop is stopped. The loop reads a bounded line, answers unusable ones itself and passes
 * the rest on to be parsed and dispatched through the handler map. Handlers report trouble by
 * throwing, often through the argument readers, and the dispatcher turns that into an error answer
 * so the session continues.
 */
#include "engine/automation/Driver.h"

#include <istream>
#include <ostream>

namespace eng::automation {

double numberArg(const Json& r, const char* name) {
    auto it = r.find(name);
    if (it == r.end()) throw CommandError(std::string("missing argument '") + name + "'");
    if (!it->is_number()) throw CommandError(std::string("argument '") + name + "' must be a number");
    return it->get<double>();
}

double numberArg(const Json& r, const char* name, double fallback) {
    // The fallback covers only an absent member: one that is present with the wrong type, null
    // included, still throws.
    return r.contains(name) ? numberArg(r, name) : fallback;
}

std::string stringArg(const Json& r, const char* name) {
    auto it = r.find(name);
    if (it == r.end()) throw CommandError(std::string("missing argument '") + name + "'");
    if (!it->is_string()) throw CommandError(std::string("argument '") + name + "' must be a string");
    return it->get<std::string>();
}

bool boolArg(const Json& r, const char* name) {
    auto it = r.find(name);
    if (it == r.end()) throw CommandError(std::string("missing argument '") + name + "'");
    if (!it->is_boolean()) throw CommandError(std::string("argument '") + name + "' must be true or false");
    return it->get<bool>();
}

void Driver::add(std::string name, Handler handler) {
    handlers_[std::move(name)] = std::move(handler);
}

bool Driver::has(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

void Driver::remove(std::string_view name) {
    if (auto it = handlers_.find(name); it != handlers_.end()) handlers_.erase(it);
}

Json Driver::handleLine(std::string_view line) {
    Json answer = Json::object();
    // Starts a fresh object instead of editing the answer, so fields a handler wrote before
    // throwing are dropped and only the id survives.
    auto fail = [&](const std::string& why) {
        Json a = Json::object();
        if (answer.contains("id")) a["id"] = answer["id"];
        a["ok"] = false;
        a["error"] = why;
        return a;
    };
    // With exceptions switched off, a syntax error comes back as a discarded value, which has to
    // be tested before the request is used.
    Json request = Json::parse(line.begin(), line.end(), nullptr, false);
    if (request.is_discarded()) return fail("not a JSON object: " + std::string(line.substr(0, 200)));
    if (!request.is_object()) return fail("not a JSON object: " + std::string(line.substr(0, 200)));
    if (auto id = request.find("id"); id != request.end()) answer["id"] = *id;

    auto cmd = request.find("cmd");
    if (cmd == request.end()) cmd = request.find("command");
    if (cmd == request.end()) return fail("missing \"cmd\" (the command name)");
    if (!cmd->is_string()) return fail("\"cmd\" must be a string");
    const std::string name = cmd->get<std::string>();
    auto h = handlers_.find(name);
    if (h == handlers_.end()) return fail("unknown command '" + name + "'");

    // Set before the handler runs, so "ok" precedes the handler's fields in this insertion-ordered
    // object.
    answer["ok"] = true;
    try {
        h->second(request, answer);
    } catch (const CommandError& e) {
        return fail(e.what());
    } catch (const nlohmann::json::exception& e) {
        return fail(name + ": bad argument (" + e.what() + ")");
    } catch (const std::exception& e) {
        return fail(name + " failed: " + e.what());
    }
    return answer;
}

namespace {

// One line of at most `max` bytes into `line`; false at end of input. `tooLong` tells that the
// line went on past `max`: its rest was read and dropped.
bool readLine(std::istream& in, std::string& line, std::size_t max, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    // Kept as int so that end of input stays distinct from a 0xFF byte.
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') return true;
        // With max 4, "abcdef\n" leaves "abcd" and tooLong set, and the next call starts after the
        // newline.
        if (line.size() < max)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    // A last line without a newline still counts as a line.
    return any;
}

}  // namespace

void Driver::run(std::istream& in, std::ostream& out, const std::function<bool()>& quitting) {
    std::string line;
    bool tooLong = false;
    while (!stopped_ && readLine(in, line, maxLineBytes_, tooLong)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Json a;
        // Tested first because the line now holds only a cut-off prefix, which must not be run as
        // a command.
        if (tooLong) {
            a = {{"ok", false},
                 {"error",
                  "request too long: at most " + std::to_string(maxLineBytes_) + " bytes on one line"}};
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            a = {{"ok", false}, {"error", "empty line: send one JSON object per line"}};
        } else {
            a = handleLine(line);
        }
        // Invalid UTF-8 is replaced, since the default handling would throw here, outside
        // handleLine's catches.
        out << a.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        out.flush();
        if (quitting && quitting()) stop();
    }
}

}  // namespace eng::automation
