/*
 * Feeds scripted request lines to a Driver through string streams and parses what it writes back,
 * one JSON answer per line. Commands are callbacks that read the request and fill the answer, and
 * an exception thrown in one becomes an error answer instead of ending the loop. Answers are
 * matched to requests by position, so even a blank or malformed line must produce exactly one.
 */
#include "engine/automation/Driver.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace eng::automation;

namespace {

Driver makeDriver() {
    Driver d;
    // Here b falls back to 1 while a is required, so a request with only a = 1 sums to 2.
    d.add("add", [](const Json& r, Json& a) { a["sum"] = numberArg(r, "a") + numberArg(r, "b", 1); });
    d.add("boom", [](const Json&, Json&) { throw std::runtime_error("kaput"); });
    return d;
}

TEST(Driver, AnswersEveryLineInOrderAndSurvivesBadInput) {
    Driver d = makeDriver();
    // Added here and not in makeDriver because the callback keeps a reference to this very driver,
    // which must outlive its use.
    d.add("quit", [&d](const Json&, Json&) { d.stop(); });
    std::istringstream in(
        "{\"cmd\":\"add\",\"a\":2,\"b\":3}\n"
        "not json\n"
        "\n"
        "[1,2]\n"
        "{\"a\":1}\n"
        "{\"cmd\":\"fly\"}\n"
        "{\"cmd\":\"add\",\"a\":\"x\"}\n"
        "{\"cmd\":\"add\"}\n"
        "{\"cmd\":\"boom\",\"id\":7}\n"
        "{\"command\":\"add\",\"a\":1}\r\n"
        "{\"cmd\":\"quit\"}\n"
        "{\"cmd\":\"add\",\"a\":1}\n");
    std::ostringstream out;
    d.run(in, out);

    std::vector<Json> answers;
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) answers.push_back(Json::parse(l));
    // Twelve lines go in; quit is the eleventh and is still answered, while the add after it is
    // never read.
    ASSERT_EQ(answers.size(), 11u);  // nothing after quit

    EXPECT_EQ(answers[0], Json::parse(R"({"ok":true,"sum":5.0})"));
    struct Err {
        std::size_t i;
        const char* error;
    } errors[] = {
        {1, "not a JSON object: not json"}, {2, "empty line: send one JSON object per line"},
        {3, "not a JSON object: [1,2]"},    {4, "missing \"cmd\" (the command name)"},
        {5, "unknown command 'fly'"},       {6, "argument 'a' must be a number"},
        {7, "missing argument 'a'"},        {8, "boom failed: kaput"},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(answers[e.i]["ok"], false) << e.i;
        EXPECT_EQ(answers[e.i]["error"], e.error) << e.i;
    }
    // The id of a request is echoed even when its command fails.
    EXPECT_EQ(answers[8]["id"], 7);
    // This request used "command" in place of "cmd" and ended in a carriage return; both are
    // accepted.
    EXPECT_EQ(answers[9]["sum"], 2.0);
    EXPECT_EQ(answers[10]["ok"], true);
}

TEST(Driver, ALineOverTheLimitIsRefusedWithoutBeingHeld) {
    Driver d = makeDriver();
    d.setMaxLineBytes(32);
    // This line is 128 bytes long against a limit of 32, while the short request after it takes
    // 19.
    const std::string big = "{\"cmd\":\"add\",\"a\":1,\"pad\":\"" + std::string(100, 'x') + "\"}";
    std::istringstream in(big + "\n{\"cmd\":\"add\",\"a\":1}\n" + big);
    std::ostringstream out;
    d.run(in, out);
    std::istringstream lines(out.str());
    std::vector<Json> answers;
    for (std::string l; std::getline(lines, l);) answers.push_back(Json::parse(l));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["error"], "request too long: at most 32 bytes on one line");
    EXPECT_EQ(answers[1]["sum"], 2.0);   // the next line is read whole again
    EXPECT_EQ(answers[2]["ok"], false);  // also without a final newline
}

}  // namespace
