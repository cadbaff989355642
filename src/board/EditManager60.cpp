#include "board/EditManager60.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "board/BlockInfo60.h"
#include "board/Hub.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/ReadJsonDataManager.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelNumber.h"
#include "game/level/LevelSolver.h"
#include "game/level/LevelValidator.h"
#include "game/level/PathState.h"
#include "ui/PUIManager60.h"

// Set in Awake and cleared in OnDestroy, so it is null while no editor is alive.
EditManager60* EditManager60::Instance = nullptr;
std::optional<std::filesystem::path> EditManager60::levelFolderOverride;

namespace {

namespace fs = std::filesystem;

// The live check stops its naive search here, to stay quick while the author draws.
constexpr std::uint64_t kLiveNaiveCap = 1'000'000;

// The status line sits on the dark background, the check on its light card.
const eng::Color kStatusColor{1, 1, 1, 1};
// Channels are bytes divided by 255 to reach the 0 to 1 range: 0xB8 is 184, which gives about
// 0.72.
const eng::Color kStatusErrorColor{1, 0xB8 / 255.f, 0xB8 / 255.f, 1};
const eng::Color kCheckColor{0x3B / 255.f, 0x1A / 255.f, 0x6B / 255.f, 1};
const eng::Color kCheckErrorColor{0xC0 / 255.f, 0x1B / 255.f, 0x2C / 255.f, 1};

// Accepts an empty reference, so callers can pass optional parts of a block without testing them
// first.
void show(const eng::Ref<eng::Node>& n, bool on) {
    if (n) n->setActive(on);
}

// fmt prints the shortest form of a float, so half a cell reads 0.5 and not 0.500000.
std::string offsetText(float v) {
    return fmt::format("{}", v);
}

// Writes `text` to `file` through a temporary file beside it, so a failed write never leaves
// half a level behind. Returns the reason on failure, empty on success.
std::string writeFile(const fs::path& file, const std::string& text) {
    // The error_code overloads report failures here instead of throwing, which lets each one
    // become a reason for the status line.
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec))
        return "the folder cannot be created: " + ec.message();
    // Catches the case where the path exists but is a plain file, which the test above lets
    // through.
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    // concat appends to the whole name, so level7.json becomes level7.json.tmp in the same folder,
    // where a rename need not cross volumes.
    const fs::path tmp = fs::path(file).concat(".tmp");
    {
        // The inner block closes the stream before the rename below; some platforms refuse to
        // rename a file that is still open. Binary mode keeps line endings exactly as given.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return std::strerror(errno);
        out << text;
        // Buffered text may not have reached the file yet. Flushing here brings a full disk to
        // light before the old level is replaced.
        out.flush();
        if (!out) {
            // The reason is copied first, because close and remove can overwrite errno.
            std::string why = std::strerror(errno);
            out.close();
            fs::remove(tmp, ec);
            return why;
        }
    }
    // Replaces an existing level file of that name; until this succeeds the old file is untouched.
    fs::rename(tmp, file, ec);
    if (ec) {
        std::string why = ec.message();
        fs::remove(tmp, ec);
        return why;
    }
    return {};
}

}  // namespace

void EditManager60::describe(eng::Fields<EditManager60>& f) {
    f.field("blocks", &EditManager60::blocks).required();
    f.field("blockPar", &EditManager60::blockPar).required();
    f.field("lineParent", &EditManager60::lineParent).required();
    f.field("levelBtn", &EditManager60::levelBtn).required();
    f.field("saveBtn", &EditManager60::saveBtn).required();
    f.field("upBtn", &EditManager60::upBtn).required();
    f.field("downBtn", &EditManager60::downBtn).required();
    f.field("leftBtn", &EditManager60::leftBtn).required();
    f.field("rightBtn", &EditManager60::rightBtn).required();
    f.field("clearBtn", &EditManager60::clearBtn).required();
    f.field("levelText", &EditManager60::levelText).required();
    f.field("checkText", &EditManager60::checkText).required();
    f.field("statusText", &EditManager60::statusText).required();
    // The one reference not marked required, which is why Start tests it before use.
    f.field("folderText", &EditManager60::folderText);
}

fs::path EditManager60::LevelFolder() {
    return levelFolderOverride ? *levelFolderOverride : eng::Application::streamingAssetsPath() / "Map";
}

fs::path EditManager60::LevelFile(int level) {
    return LevelFolder() / ("level" + std::to_string(level) + ".json");
}

// Without an override the text comes through ReadJsonDataManager by resource path; with one it is
// read straight from LevelFile. Numbers of zero or below give empty text without touching either
// source.
std::string EditManager60::ReadLevelText(int level) {
    if (level <= 0) return {};
    if (!levelFolderOverride)
        return ReadJsonDataManager::Instance().getTextForStreamingAssets(op::level::levelResourcePath(level));
    const fs::path file = LevelFile(level);
    auto text = op::level::readText(file);
    if (!text) {
        eng::Log::error("error : " + file.string());
        return {};
    }
    return *text;
}

void EditManager60::Awake() {
    Instance = this;
    handlers_.on(levelBtn, this, &EditManager60::SetLevel);
    handlers_.on(saveBtn, this, &EditManager60::SaveLevel);
    handlers_.on(upBtn, this, &EditManager60::UpMove);
    handlers_.on(downBtn, this, &EditManager60::DownMove);
    handlers_.on(leftBtn, this, &EditManager60::LeftMove);
    handlers_.on(rightBtn, this, &EditManager60::RightMove);
    handlers_.on(clearBtn, this, &EditManager60::Clear);
}

void EditManager60::Start() {
    wireGameManager();
    if (folderText) folderText->setText("Level folder: " + LevelFolder().string());
    ShowStatus("Press the level button to create or read a level.");
    refreshCheck();
}

void EditManager60::OnDestroy() {
    // If another editor has already taken over Instance in its Awake, its pointer must survive the
    // destruction of this one.
    if (Instance == this) Instance = nullptr;
}

// Nothing notifies the editor when a block is drawn, so the path is compared with the last checked
// one each frame. The checked_ flag makes the first frame count as a change even when the path is
// empty.
void EditManager60::Update() {
    const std::vector<int> path = PathCells();
    if (checked_ && path == checkedPath_) return;
    checkedPath_ = path;
    checked_ = true;
    // A changed path withdraws the permission to save given by an earlier refused press, so the
    // new path has to be judged afresh.
    confirmPending_ = false;
    refreshCheck();
}

// Hands the editor's parents and grid size to the game manager, but only in Edit mode so that a
// running game keeps its own. CreateLevel calls it again, which covers a manager that was not
// there at Start.
void EditManager60::wireGameManager() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || gm->mode != Mode::Edit) return;
    gm->lineParent = lineParent;
    gm->blockParent = blockPar;
    gm->row = m_row;
    gm->col = m_col;
}

void EditManager60::SetLevel() {
    if (PUIManager60* ui = PUIManager60::Instance) ui->OpenUI(PUITYPE60::SetLevelPanel60);
}

// Empty when there is no manager; references to blocks that are gone are skipped.
std::vector<int> EditManager60::PathCells() const {
    std::vector<int> out;
    if (const GameManager60* gm = GameManager60::Instance)
        for (const auto& b : gm->selectBlock)
            if (b) out.push_back(b->blockId);
    return out;
}

void EditManager60::StartPathAt(int cell) {
    GameManager60* gm = GameManager60::Instance;
    // Refused while m_first is set, since there are no blocks to start on yet.
    if (!gm || m_first) return;
    // The whole grid is offered to the path, ids 0 to 35, because in the editor the path decides
    // which cells belong to the level.
    std::vector<int> grid(static_cast<std::size_t>(m_row * m_col));
    for (int i = 0; i < m_row * m_col; ++i) grid[static_cast<std::size_t>(i)] = i;
    gm->pathState = op::level::PathState(m_row, m_col, std::move(grid), cell);
}

void EditManager60::CreateLevel(const LevelDataMsg& msg) {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || !blockPar) return;
    wireGameManager();
    LevelDataMsg m = msg;
    // Files of a smaller square grid keep their cells where they are on the editor's grid.
    if (m.row != m_row && m.row == m.col && m.row >= 1 && m.row < m_row) {
        auto onGrid = [&](int id) { return id < 0 ? id : (id / m.row) * m_row + id % m.row; };
        m.destIndex = onGrid(m.destIndex);
        for (int& id : m.blockIndex) id = onGrid(id);
        m.row = m_row;
        m.col = m_col;
    }
    if (levelText) levelText->setText("Level " + std::to_string(m.level));
    level = m.level;
    col = m.col;
    row = m.row;
    destIndex = m.destIndex;
    blockIndex = m.blockIndex;
    xOffset = m.xOffset;
    yOffset = m.yOffset;
    eng::Log::info("xOffset:" + offsetText(xOffset));
    eng::Log::info("yOffset:" + offsetText(yOffset));
    gm->row = m_row;
    gm->col = m_col;

    shown_ = shownShift();
    const float w = blocks && blocks->root().width() > 0 ? blocks->root().width() : 100.f;
    const float h = blocks && blocks->root().height() > 0 ? blocks->root().height() : 100.f;
    for (int i = 0; i < m_row; ++i) {
        for (int j = 0; j < m_col; ++j) {
            const int id = i * m_col + j;
            eng::Node* n = nullptr;
            if (m_first) {
                n = blocks ? blocks->instantiate(blockPar.get()) : nullptr;
                if (!n) continue;
                n->setName(std::to_string(id));
                if (auto* b = n->GetComponent<BlockInfo60>()) {
                    b->blockId = id;
                    show(b->point, false);
                    show(b->blockTip, false);
                    show(b->KeyObj, false);
                    if (eng::Node* marker = b->StartMarker()) marker->setActive(false);
                    if (eng::Node* base = b->StartBase()) base->setActive(false);
                }
            } else {
                n = blockPar->child(static_cast<std::size_t>(id));
            }
            if (n)
                n->setLocalPosition({shown_.x * 100 + w * static_cast<float>(j) - 250,
                                     shown_.y * 100 + h * static_cast<float>(i) - 250, -100});
        }
    }
    m_first = false;
    gm->blocks.clear();
    gm->blockOrigin = nullptr;
    for (std::size_t k = 0; k < blockPar->childCount(); ++k) gm->blocks.emplace_back(blockPar->child(k));

    dropPath();
    std::vector<int> path(blockIndex.rbegin(), blockIndex.rend());
    // A destIndex of 0 stores no path end.
    if (destIndex != 0) path.push_back(destIndex);
    if (path.empty()) return;
    StartPathAt(path.front());
    const auto steps = gm->pathState.restore(path);
    if (steps.empty()) {
        gm->pathState = op::level::PathState();
        eng::Log::errorf("编辑关卡>>>关卡{}的路线无法显示：格子超出6×6或重复", level);
        ShowStatus(
            fmt::format("Level {}: its stored path has a cell off the 6 x 6 grid or twice; nothing shown.",
                        level),
            true);
        return;
    }
    for (const auto& step : steps) {
        eng::Node* n = blockPar->child(static_cast<std::size_t>(step.cell));
        if (auto* b = n ? n->GetComponent<BlockInfo60>() : nullptr) b->Play(step);
    }
}

// Takes the drawn path off the board and restores the look of its blocks, keeping the blocks and
// level fields themselves. CreateLevel and Clear both use it.
void EditManager60::dropPath() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    for (std::size_t k = 0; k < gm->selectBlock.size(); ++k) {
        BlockInfo60* b = gm->selectBlock[k].get();
        if (!b) continue;
        b->isSelect = false;
        hub::setAllFree(b->point.get());
        show(b->point, false);
        show(b->objImg, true);
        // The first block of the path is the start, so its marker is the one to hide.
        if (k == 0)
            if (eng::Node* marker = b->StartMarker()) marker->setActive(false);
    }
    for (auto& l : gm->selectLine) {
        if (!l) continue;
        // Lines are not destroyed but moved to the cycleLine list and, if there is one, its
        // parent.
        if (gm->cycleLineParent) l->setParent(gm->cycleLineParent.get(), false);
        gm->cycleLine.push_back(l);
    }
    gm->selectLine.clear();
    gm->selectBlock.clear();
    gm->pathState = op::level::PathState();
    confirmPending_ = false;
}

// Saves the drawn path under the current level number. A path that fails its checks is refused
// once and written on the next press, provided it has not changed in between.
void EditManager60::SaveLevel() {
    if (m_first) {
        ShowStatus("Create or read a level first (level button).");
        return;
    }
    const std::vector<int> path = PathCells();
    // One block is the end and the rest go to blockIndex, so fewer than two would leave that list
    // empty.
    if (path.size() < 2) {
        eng::Log::info("编辑关卡>>>选择方块不足无法保存！！");
        ShowStatus("Draw at least two blocks before saving.", true);
        return;
    }
    destIndex = path.back();
    // Starts one past the end, which destIndex already holds, and runs backwards: the path 1, 7,
    // 8, 9 stores 8, 7, 1. CreateLevel reverses this order again.
    blockIndex.assign(path.rbegin() + 1, path.rend());
    levelMsg.level = level;
    levelMsg.col = m_col;
    levelMsg.row = m_row;
    levelMsg.destIndex = destIndex;
    levelMsg.blockIndex = blockIndex;
    levelMsg.xOffset = xOffset;
    levelMsg.yOffset = yOffset;

    auto problems = op::level::checkLevel(levelMsg);
    // The covering check runs only on a level that has passed the basic one, and the first problem
    // found is the one shown.
    if (problems.empty())
        problems = op::level::checkCoveringPath(levelMsg, op::level::storedSolution(levelMsg));
    if (!problems.empty() && !confirmPending_) {
        confirmPending_ = true;
        eng::Log::warning("编辑关卡>>>路线没有走遍本关的方块，再按一次保存才会写入：" + problems.front());
        ShowStatus("Not saved: the path does not cover its own board (" + problems.front() +
                       "). Press Save again to save it anyway.",
                   true);
        return;
    }
    // The permission is used up here, so saving the same faulty path once more asks again.
    confirmPending_ = false;

    const fs::path file = LevelFile(level);
    // The number stays 0 until a level is created or read, and nothing is written for it.
    const std::string why = level > 0 ? writeFile(file, op::level::levelText(levelMsg)) : "no level number";
    if (!why.empty()) {
        eng::Log::error("编辑关卡>>>保存失败！！无法写入 " + file.string() + "：" + why);
        ShowStatus("Could not save level " + std::to_string(level) + ": cannot write " + file.string() +
                       " (" + why + ").",
                   true);
        return;
    }
    eng::Log::info("编辑关卡>>>保存成功！！");
    ShowStatus("Saved level " + std::to_string(level) + " to " + file.string() + ".");
}

eng::Vec2 EditManager60::shownShift() const {
    // The board has room for six cells a side.
    const float roomX = std::max(0.f, 6.f - static_cast<float>(m_col)),
                roomY = std::max(0.f, 6.f - static_cast<float>(m_row));
    return {std::clamp(xOffset, 0.f, roomX), std::clamp(yOffset, 0.f, roomY)};
}

void EditManager60::move(float dx, float dy) {
    xOffset += dx;
    yOffset += dy;
    const eng::Vec2 to = shownShift();
    MoveBlockLine({to.x - shown_.x, to.y - shown_.y, 0});
    shown_ = to;
    ShowStatus(fmt::format("Board offset {}, {} (cells).", xOffset, yOffset));
}

// Moves the children and leaves the parents in place. Blocks and lines have to shift together, or
// the drawn path would part from its cells.
void EditManager60::MoveBlockLine(eng::Vec3 v) {
    for (eng::Node* parent : {blockPar.get(), lineParent.get()}) {
        if (!parent) continue;
        for (std::size_t k = 0; k < parent->childCount(); ++k) {
            eng::Node* n = parent->child(k);
            const eng::Vec3 p = n->localPosition();
            n->setLocalPosition({p.x + v.x * 100, p.y + v.y * 100, p.z + v.z * 100});
        }
    }
}

// Keeps the grid, level number and offsets. The next Update sees the empty path and refreshes the
// check.
void EditManager60::Clear() {
    if (m_first) return;
    dropPath();
    ShowStatus("Path cleared: the next block drawn over is the start.");
}

void EditManager60::ShowStatus(const std::string& text, bool error) {
    if (!statusText) return;
    statusText->setText(text);
    statusText->color = error ? kStatusErrorColor : kStatusColor;
}

// Works on checkedPath_, which Update fills just before the call; from Start it is still empty, so
// the instructions appear.
void EditManager60::refreshCheck() {
    using namespace op::level;
    const std::vector<int> path = checkedPath_;
    std::string r;
    pathCovers_ = true;
    if (path.size() < 2) {
        r = "Live check: hold Left Alt and drag over the grid. The level is the blocks the path crosses; "
            "the first one is the start.";
    } else {
        LevelDataMsg m;
        m.row = m_row;
        m.col = m_col;
        // Puts the path into the form a file would hold, so the live check judges the same data as
        // SaveLevel.
        setStoredSolution(m, path);
        auto problems = checkLevel(m);
        if (problems.empty()) problems = checkCoveringPath(m, path);
        pathCovers_ = problems.empty();
        // The board consists of the crossed cells alone, not of the full grid.
        const Board board = Board::fromCells(m_row, path, path.front());
        r = fmt::format("Cells {}, start {}, end {}\n", path.size(), path.front(), path.back());
        if (pathCovers_) {
            // Both counts are limited to keep drawing responsive; a trailing + marks one that
            // stopped at its limit.
            const Figures f = rate(board, path, kRateCap, kLiveNaiveCap);
            const std::string count = fmt::format("{}{}", f.solutions, f.solutionsCapped ? "+" : "");
            r += f.solutions == 0 ? std::string("No covering path from the start\n")
                                  : fmt::format("Covering path from the start: yes, {} ({})\n", count,
                                                f.solutions == 1 ? "unique" : "more than one");
            r += fmt::format("Decision points {}, search nodes {}, naive nodes {}{}", f.decisionPoints,
                             f.searchNodes, f.naiveNodes, f.naiveCapped ? "+" : "");
        } else {
            // Even when the drawn path fails, the same cells may have a covering path from the
            // start, so the count is still reported.
            Solver s(board);
            const std::uint64_t n = s.count(kRateCap);
            r += fmt::format("Covering paths from the start: {}{}\n", n, n >= kRateCap ? "+" : "");
            r += "The stored path does not cover the board: " + problems.front();
        }
    }
    // Stored before the text is touched, so CheckReport works without a checkText.
    checkReport_ = r;
    if (checkText) {
        checkText->setText(r);
        checkText->color = pathCovers_ ? kCheckColor : kCheckErrorColor;
    }
}
