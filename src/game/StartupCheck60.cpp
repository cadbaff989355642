#include "game/StartupCheck60.h"

#include <nlohmann/json.hpp>

#include "common/localization/Localization.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "sdk/bridge/SystemLanguage.h"

namespace startup {

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Entries carry neither folder nor extension: "Scenes/Start" is reported as
// "Resources/Scenes/Start.json".
const std::vector<std::string>& CoreTemplates() {
    static const std::vector<std::string> paths{"Scenes/Start", "UIPrefabs/GamePanel60",
                                                "UIPrefabs/TitlePanel60", "UIPrefabs/SettlementPanel60",
                                                "UIPrefabs/LoadPanel60"};
    return paths;
}

std::optional<Problem> CheckCoreTemplates() {
    for (const std::string& path : CoreTemplates()) {
        const std::string file = "Resources/" + path + ".json";
        if (!eng::Resources::locate(path, {".json"})) return Problem{file, "the file is not there", true};
        auto t = eng::Resources::tryLoad<eng::Template>(path);
        if (!t) return Problem{file, "not a JSON object"};
        if (!t->ok()) return Problem{file, t->errors().front()};
    }
    return std::nullopt;
}

namespace {

LocalizationData row(const char* key, const char* en, const char* th, const char* vi, const char* in,
                     const char* ms, const char* pt) {
    LocalizationData d;
    d.Key = key;
    d.English = en;
    d.Thai = th;
    d.Vietnamese = vi;
    d.Indonesian = in;
    d.Malay = ms;
    d.Portuguese = pt;
    return d;
}

// A translated text from the table; while the table cannot be read, the built-in one in the
// player's language, else `english`.
std::string text(std::string_view key, std::string_view english) {
    // Before the native layer is up, the device language comes from the system.
    if (!Localization::deviceLanguage)
        Localization::deviceLanguage = [] { return system_language::Current(); };
    if (std::string v = Localization::GetValue(key); !v.empty()) return v;
    for (const LocalizationData& e : BuiltInTexts())
        if (e.Key == key) return Localization::Column(e, Localization::curLanguage);
    return std::string(english);
}

// Both anchors sit at the centre, so `y` is an offset from the middle of the parent. The fixed
// width of 600 keeps the text inside the 660 wide card, and longer text wraps.
nlohmann::json label(const char* name, const std::string& value, int y, int h, int size, const char* color,
                     bool bold) {
    return {
        {"name", name},
        {"rect", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pos", {0, y}}, {"size", {600, h}}}},
        {"components",
         {{{"type", "Text"},
           {"text", value},
           {"fontSize", size},
           {"color", color},
           {"alignment", 4},
           {"bold", bold},
           {"wrap", true},
           {"raycastTarget", false}}}}};
}

}  // namespace

const std::vector<LocalizationData>& BuiltInTexts() {
    static const std::vector<LocalizationData> texts{
        row("GameFileDamaged", "The game cannot start", "ไม่สามารถเริ่มเกมได้", "Không thể khởi động trò chơi",
            "Game tidak dapat dimulai", "Permainan tidak dapat dimulakan", "O jogo não pode iniciar"),
        row("GameFileDamagedDetail", "A game file is damaged. Please reinstall the game.",
            "ไฟล์ของเกมเสียหาย โปรดติดตั้งเกมใหม่", "Một tệp của trò chơi bị hỏng. Vui lòng cài đặt lại trò chơi.",
            "Sebuah file game rusak. Silakan instal ulang game.",
            "Satu fail permainan rosak. Sila pasang semula permainan.",
            "Um arquivo do jogo está danificado. Reinstale o jogo."),
        row("GameFileMissingDetail", "A game file is missing. Please reinstall the game.",
            "ไม่พบไฟล์ของเกม โปรดติดตั้งเกมใหม่", "Thiếu một tệp của trò chơi. Vui lòng cài đặt lại trò chơi.",
            "Sebuah file game tidak ditemukan. Silakan instal ulang game.",
            "Satu fail permainan tiada. Sila pasang semula permainan.",
            "Está faltando um arquivo do jogo. Reinstale o jogo."),
    };
    return texts;
}

eng::Node* ShowErrorScreen(std::string_view title, std::string_view detail) {
    // Logged before anything is built, so the message survives even when no screen can be made.
    eng::Log::errorf("{}: {}", title, detail);
    // Anchors from corner to corner with no extra size stretch the background over the whole
    // parent.
    const nlohmann::json full = {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}};
    nlohmann::json screen = {
        {"name", "StartupError"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "BG"},
           {"rect", full},
           {"components", {{{"type", "Image"}, {"sprite", "Sprites/board/bg"}, {"color", "#FFFFFF"}}}}},
          {{"name", "Card"},
           {"rect",
            {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pos", {0, 20}}, {"size", {660, 520}}}},
           {"components", {{{"type", "Image"}, {"sprite", "Sprites/ui/panel"}, {"imageType", 1}}}}},
          {{"name", "Mark"},
           {"rect",
            {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pos", {0, 200}}, {"size", {110, 110}}}},
           {"components",
            {{{"type", "Text"},
              {"text", "!"},
              {"fontSize", 96},
              {"color", "#F5A623"},
              {"alignment", 4},
              {"bold", true},
              {"raycastTarget", false}}}}},
          label("Title", std::string(title), 80, 120, 40, "#3B1A6B", true),
          label("Detail", std::string(detail), -110, 240, 28, "#5B4A86", false)}}};
    // The JSON goes through the template parser as text, so it has to follow the same format as a
    // template file.
    auto t = eng::Template::fromJson(screen.dump(), "StartupError");
    // Null comes back when the template is rejected or no engine is running, so callers must be
    // ready for a missing screen.
    if (!t || !eng::Engine::current()) return nullptr;
    return eng::Engine::current()->scene().load(t->instantiateDetached());
}

eng::Node* ShowBrokenFile(const Problem& p) {
    eng::Log::errorf("core file {} is {}: {}", p.file, p.missing ? "missing" : "damaged", p.why);
    const std::string detail =
        p.missing ? text("GameFileMissingDetail", "A game file is missing. Please reinstall the game.")
                  : text("GameFileDamagedDetail", "A game file is damaged. Please reinstall the game.");
    return ShowErrorScreen(text("GameFileDamaged", "The game cannot start"), detail + "\n\n" + p.file);
}

// The cause of the failed save is neither passed in nor shown: ShowErrorScreen logs just the title
// and the detail.
eng::Node* ShowCannotSave() {
    return ShowErrorScreen(
        text("SaveFailedStart", "Your progress cannot be saved"),
        text("SaveFailedStartDetail",
             "Free some space on the device, then start the game again. Nothing you earned is "
             "lost."));
}

}  // namespace startup
