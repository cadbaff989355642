#pragma once
// A game world for the level-flow tests: an engine, a fresh in-memory preference store, an
// assets folder of its own (level files and templates written by the test) and a game
// manager in the scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "economy/Data60.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/FixtureComponents.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "sdk/ads/AdsManager.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        RegisterFixtureComponents();
        root = fs::temp_directory_path() / ("opgame_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets/StreamingAssets/Map");
        fs::create_directories(root / "assets/Resources");
        fs::create_directories(root / "data");
        eng::Application::configure(root / "data", root / "assets");
        eng::Resources::setRoot(root / "assets/Resources");
        eng::Prefs::openInMemory();
        GameServices::get().reset();
        GameServices::get().vibrate = [this](int ms) { vibrations.push_back(ms); };
        GameServices::get().refreshDaily = [] {};
        GameServices::get().gameCurrencyOn = [this] { return currencyOn; };
    }
    void TearDown() override {
        AdsManager::SetStandInsForTest({}, {});  // ads a test answered go back to the positions
        engine.reset();
        data.reset();
        eng::Prefs::close();
        eng::Resources::clearCache();
        GameServices::get().reset();
        std::filesystem::remove_all(root);
    }

    void writeLevel(int file, const std::string& text) {
        std::ofstream(root / "assets/StreamingAssets/Map" / ("level" + std::to_string(file) + ".json"))
            << text;
    }
    void writeResource(const std::string& path, const std::string& text) {
        auto p = root / "assets/Resources" / (path + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Builds the JSON of a 6 by 6 level. The comma is put before a number once the list has text,
    // so {7, 8, 2} becomes 7,8,2 and an empty vector gives an empty array.
    static std::string level(int file, std::vector<int> blockIndex, int destIndex) {
        std::string b;
        for (int v : blockIndex) b += (b.empty() ? "" : ",") + std::to_string(v);
        return "{\"level\":" + std::to_string(file) +
               ",\"col\":6,\"row\":6,\"destIndex\":" + std::to_string(destIndex) + ",\"blockIndex\":[" + b +
               "],\"xOffset\":0,\"yOffset\":0}";
    }

    // A fresh engine with a game manager; `frames` frames run so that Start has happened.
    GameManager60* startGame(int frames = 1) {
        // The old engine is destroyed before its data, and both before their successors are built,
        // so two game worlds never exist at once.
        engine.reset();
        data.reset();
        engine = std::make_unique<eng::Engine>();
        data = std::make_unique<Data60>();
        auto n = eng::Node::create("GameManager60");
        auto* gm = n->AddComponent<GameManager60>();
        engine->scene().adoptRoot(std::move(n));
        // With 0 frames the manager is returned before the engine has run, which lets a test set
        // fields ahead of the first frame.
        if (frames > 0) engine->runFrames(frames);
        return gm;
    }

    // The UI root with its layers and a panel manager, in the current engine.
    PUIManager60* startPanels() {
        eng::Node* ui = engine->scene().createRoot("UIRoot");
        for (const char* n : {"UICamera", "HideRoot", "MainRoot", "MiddleRoot", "TipRoot", "PopRoot"})
            ui->addChild(n);
        // Done before PUIRoot60 is added, so that component finds its layers present and HideRoot
        // already inactive.
        ui->findChild("HideRoot")->setActive(false);
        auto* uiRoot = ui->AddComponent<PUIRoot60>();
        auto mgrNode = eng::Node::create("PUIManager60");
        auto* mgr = mgrNode->AddComponent<PUIManager60>();
        // Set while the node is still outside the scene, so the manager has its root before the
        // engine can run it.
        mgr->UIRoot = uiRoot;
        engine->scene().adoptRoot(std::move(mgrNode));
        return mgr;
    }

    // The template "UIPrefabs/<name>" instanced in the scene and opened as the panel manager
    // opens it: `beforeEnter` (hooks the test answers) first, then OnEnter. Fails the test and
    // returns null when the template does not load whole or has no T at its root.
    template <class T>
    T* openPanel(const std::string& name, const std::function<void(T&)>& beforeEnter = {}) {
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/" + name);
        EXPECT_TRUE(t && t->ok()) << name << (t && !t->errors().empty() ? ": " + t->errors().front() : "");
        if (!t) return nullptr;
        eng::Node* n = t->instantiate(nullptr);
        T* p = n ? n->GetComponent<T>() : nullptr;
        EXPECT_TRUE(p) << name;
        if (!p) return nullptr;
        if (beforeEnter) beforeEnter(*p);
        p->OnEnter();
        return p;
    }

    // True if a log entry from position since onwards contains the text. Take the position from
    // eng::Log::next() just before the action, or older entries may match.
    bool logged(std::uint64_t since, const std::string& text) const {
        for (const auto& l : eng::Log::since(since))
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<Data60> data;
    // Durations in milliseconds, in call order. They add up over a test until it clears them.
    std::vector<int> vibrations;
    // Read at each call of gameCurrencyOn, so a test can change it after SetUp.
    bool currencyOn = true;
};
