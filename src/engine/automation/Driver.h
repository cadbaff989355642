#pragma once
// The JSON-lines command loop of the automation driver. One JSON object per input line, one
// answer object per line out, in order. The command name is the member "cmd" ("command" is
// accepted too); an "id" member, when present, is echoed in the answer so scripts can pair
// answers with requests. Handlers add their fields to the answer or throw CommandError; the
// loop turns every failure into {"ok": false, "error": ...} and goes on.

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng::automation {

using Json = nlohmann::ordered_json;

class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Argument readers: throw CommandError naming the argument when it is missing or mistyped.
double numberArg(const Json& request, const char* name);
double numberArg(const Json& request, const char* name, double fallback);
std::string stringArg(const Json& request, const char* name);
bool boolArg(const Json& request, const char* name);

class Driver {
public:
    using Handler = std::function<void(const Json& request, Json& answer)>;

    // Registers (or replaces) a command.
    void add(std::string name, Handler handler);
    bool has(std::string_view name) const;
    void remove(std::string_view name);

    // Handles one input line and returns the answer; never throws.
    Json handleLine(std::string_view line);

    // Reads lines until end of input or stop(); writes one compact answer line each and
    // flushes it. A blank line, or one longer than maxLineBytes(), gets an error answer (the
    // rest of a long line is read and dropped, never held).
    // `quitting`, when given, is asked after every answer: true (the game asked to quit, e.g.
    // the player declined the consent) ends the session as `quit` does.
    void run(std::istream& in, std::ostream& out, const std::function<bool()>& quitting = {});

    // Ends run() after the current answer (the `quit` lifecycle command).
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    static constexpr std::size_t kMaxLineBytes = 1 << 20;
    std::size_t maxLineBytes() const { return maxLineBytes_; }
    void setMaxLineBytes(std::size_t n) { maxLineBytes_ = n; }

private:
    std::size_t maxLineBytes_ = kMaxLineBytes;
    std::map<std::string, Handler, std::less<>> handlers_;
    bool stopped_ = false;
};

}  // namespace eng::automation
