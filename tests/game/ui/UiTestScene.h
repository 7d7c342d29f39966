/*
 * Builds a bare UI controller by hand and gives tests a throwaway preferences store. Scene's
 * constructor wires the controller to its masters and overlay but leaves the masters inactive; a
 * test adds canvases, calls Activate and then shows them. Scene needs a current engine Runtime, so
 * the fixtures declare their Harness first. PrefsFolder stands apart and lasts as long as its
 * object.
 */
#pragma once
// A small screen set-up for the controller and button tests: the four master canvases
// with a canvas or two each, the blocking overlay, and a temporary preferences folder.
#include <filesystem>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/UIController.h"

namespace uitest {

class PrefsFolder {
public:
    PrefsFolder() {
        // The process id separates tests running in parallel and the counter separates folders
        // within one process, as in bui-test-4242-0 and bui-test-4242-1.
        _dir = std::filesystem::temp_directory_path() /
               ("bui-test-" + std::to_string(::getpid()) + "-" + std::to_string(_counter++));
        std::filesystem::create_directories(_dir);
        engine::io::ProtectedPrefs::Open(_dir);
    }
    ~PrefsFolder() {
        // Closed before the folder goes, so the store isn't open on deleted files.
        engine::io::ProtectedPrefs::Close();
        // With an error_code remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

private:
    std::filesystem::path _dir;
    static inline int _counter = 0;
};

struct Scene {
    engine::GameObject* root = nullptr;
    Game::UI::UIController* ui = nullptr;

    // Built as the scene builder does: components wake once their references are set.
    Scene() {
        engine::Runtime::Current()->BeginConstruction();
        root = engine::ui::CreateUIObject("UI");
        ui = root->AddComponent<Game::UI::UIController>();
        ui->_masterCanvas = AddMaster("Screens");
        ui->_popupsCanvas = AddMaster("Popups");
        ui->_gdprCanvas = AddMaster("GDPR");
        ui->_extraColorCanvas = AddMaster("ExtraColor");
        engine::GameObject* block = engine::ui::CreateUIObject("BlockInput", root->GetTransform());
        ui->_blockInputImage = block->AddComponent<engine::ui::Image>();
        ui->_blockInputImage->SetRaycastTarget(true);
        engine::Runtime::Current()->EndConstruction();
    }
    BUI::UIMasterCanvas* AddMaster(const std::string& name) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, root->GetTransform());
        // Kept inactive so that canvases can be added under it before Activate.
        go->SetActive(false);
        return go->AddComponent<BUI::UIMasterCanvas>();
    }
    template <typename View>
    View* AddCanvas(BUI::UIMasterCanvas* master, const std::string& name) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, master->GetTransform());
        go->AddComponent<BUI::UICanvas>()->SetCanvasName(name);
        return go->AddComponent<View>();
    }
    // Call it after the last AddCanvas.
    void Activate() {
        for (BUI::UIMasterCanvas* m : {ui->_masterCanvas, ui->_popupsCanvas, ui->_gdprCanvas, ui->_extraColorCanvas})
            m->GetGameObject()->SetActive(true);
    }
};

inline double Now() { return engine::Time::TimePrecise(); }

}  // namespace uitest
