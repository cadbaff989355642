/*
 * Lets the level editor start or load a level by number. EndEdit stores the typed number in
 * m_tempId, and the buttons then act on that value, doing nothing while it is 0 or less. NewLevel
 * and ReadLevel first look up the stored text, and only when it suits the request do they close
 * the panel, fill the editor's levelMsg and have the editor build the level. A refused request
 * leaves the panel open, so another number can be entered.
 */
#include "board/SetLevelPanel60.h"

#include <charconv>

#include "board/EditManager60.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/level/LevelDataMsg.h"
#include "ui/PUIManager60.h"

void SetLevelPanel60::describe(eng::Fields<SetLevelPanel60>& f) {
    f.base<PUIBase60>();
    f.field("closeBtn", &SetLevelPanel60::closeBtn).required();
    f.field("levelFie", &SetLevelPanel60::levelFie).required();
    f.field("newLevelBtn", &SetLevelPanel60::newLevelBtn).required();
    f.field("readLevelBtn", &SetLevelPanel60::readLevelBtn).required();
    f.field("insertLevelBtn", &SetLevelPanel60::insertLevelBtn).required();
}

void SetLevelPanel60::OnEnter() {
    PUIBase60::OnEnter();
    AddMonitor();
}

void SetLevelPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

// The check on handlers_ makes a second call harmless; without it each button and the field would
// be connected twice.
void SetLevelPanel60::AddMonitor() {
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &SetLevelPanel60::Close);
    handlers_.on(newLevelBtn, this, &SetLevelPanel60::NewLevel);
    handlers_.on(readLevelBtn, this, &SetLevelPanel60::ReadLevel);
    handlers_.on(insertLevelBtn, this, &SetLevelPanel60::InsertLevel);
    if (levelFie)
        endEdit_.c = levelFie->onEndEdit.connect(this, [this](const std::string& t) { EndEdit(t); });
}

void SetLevelPanel60::RemoveMonitor() {
    handlers_.clear();
    endEdit_.c.disconnect();
}

// Accepts the text only if all of it is one int. "12" is stored; "12a" stops before the end, " 12"
// fails on the space and a number too large for int reports an error, and each of these keeps the
// earlier m_tempId. "-3" is stored, but the buttons ignore it.
void SetLevelPanel60::EndEdit(const std::string& text) {
    if (text.empty()) return;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) {
        eng::Log::warning("编辑关卡>>>关卡号无效：" + text);
        return;
    }
    m_tempId = v;
}

void SetLevelPanel60::NewLevel() {
    if (m_tempId <= 0) return;
    EditManager60* editor = EditManager60::Instance;
    // A number that already has level text is refused, so New does not replace a stored level.
    if (!EditManager60::ReadLevelText(m_tempId).empty()) {
        eng::Log::info("编辑关卡>>>此关卡已存在不可新建，请选择读取！！");
        if (editor)
            editor->ShowStatus("Level " + std::to_string(m_tempId) + " exists: read it instead.", true);
        return;
    }
    eng::Log::info("编辑关卡>>>新建成功！！");
    Close();
    if (!editor) return;
    // A reference, so the lines below change the editor's own message in place. The grid size
    // comes from the editor's current column and row settings, and the path starts out empty.
    LevelDataMsg& msg = editor->levelMsg;
    msg.level = m_tempId;
    msg.col = editor->m_col;
    msg.row = editor->m_row;
    msg.destIndex = 0;
    msg.blockIndex.clear();
    msg.xOffset = 0;
    msg.yOffset = 0;
    editor->level = m_tempId;
    editor->CreateLevel(msg);
    editor->ShowStatus("New level " + std::to_string(m_tempId) + ": hold Left Alt and draw its path.");
}

void SetLevelPanel60::ReadLevel() {
    if (m_tempId <= 0) return;
    EditManager60* editor = EditManager60::Instance;
    const std::string text = EditManager60::ReadLevelText(m_tempId);
    if (text.empty()) {
        eng::Log::info("编辑关卡>>>此关卡不存在不可读取，请选择新建！！");
        if (editor)
            editor->ShowStatus("Level " + std::to_string(m_tempId) + " does not exist: create it instead.",
                               true);
        return;
    }
    // Parsed into a local first: a file that fails to parse leaves the editor's current level as
    // it was.
    LevelDataMsg msg;
    if (const auto report = op::level::parseLevel(text, msg); !report.ok()) {
        eng::Log::error("编辑关卡>>>关卡文件无法解析：" + EditManager60::LevelFile(m_tempId).string());
        if (editor) editor->ShowStatus("Level " + std::to_string(m_tempId) + " is not a level file.", true);
        return;
    }
    eng::Log::info("编辑关卡>>>读取成功！！");
    Close();
    if (!editor) return;
    editor->levelMsg = msg;
    // The number now comes from the parsed message rather than from the typed m_tempId, and the
    // status line shows the same one.
    editor->level = msg.level;
    editor->CreateLevel(msg);
    editor->ShowStatus("Read level " + std::to_string(msg.level) + ".");
}

void SetLevelPanel60::InsertLevel() {
    if (m_tempId <= 0) return;
    if (!EditManager60::ReadLevelText(m_tempId).empty())
        eng::Log::info("编辑关卡>>>插入成功！！");
    else
        eng::Log::info("编辑关卡>>>此关卡不存在不可插入，请选择新建！！");
}

// Handlers go first, so no further press reaches the panel while it is being closed. OnExit
// removes them again for a panel that leaves by another way.
void SetLevelPanel60::Close() {
    RemoveMonitor();
    if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::SetLevelPanel60);
}
