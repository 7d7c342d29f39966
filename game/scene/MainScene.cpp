#include "game/scene/MainScene.h"
#include "game/scene/ArtFiles.h"
#include "game/scene/ServicesWiring.h"
#include "game/scene/AnalyticsWiring.h"
#include "game/scene/SceneAudio.h"
#include "game/scene/GameplayWiring.h"
#include "game/core/states/AutoPlayer.h"
#include "game/scene/ScreensWiring.h"
#include "game/scene/screens/ScreensBuilder.h"
#include "game/scene/screens/UiArt.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameData.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"
#include "game/gameplay/picture/SortingLayers.h"
#include "game/core/GameOptions.h"
#include "game/core/GameOverState.h"
#include "game/core/GameStatesManager.h"
#include "game/core/GameplayState.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/core/LevelSpawner.h"
#include "game/core/SuccessState.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/platform/mediation/screens/AdvertScreens.h"
#include "game/scene/menus/MenusBuilder.h"

namespace Game::Scene {

using namespace Game::Core;

namespace {
constexpr const char* MUSIC_CLIP = "Audio/Music";
bool& SettingsLoaded() {
    static bool loaded = false;
    return loaded;
}
}  // namespace

engine::Event<GameEngine&>& MainScene::BeforeStartUp() {
    static engine::Event<GameEngine&> event;
    return event;
}

void MainScene::Build(engine::Runtime&) {
    Level::RegisterResourceLoader();

    // The spine and its run-time record.
    engine::GameObject* engineGo = engine::GameObject::Create("GameEngine");
    auto* gameEngine = engineGo->AddComponent<GameEngine>();
    gameEngine->_gameData = std::make_shared<GameData>();

    // The flow: every state sits on the manager's own object, in this order.
    engine::GameObject* statesGo = engine::GameObject::Create("GameStatesManager");
    auto* manager = statesGo->AddComponent<GameStatesManager>();
    auto* home = statesGo->AddComponent<HomeState>();
    auto* gameplay = statesGo->AddComponent<GameplayState>();
    statesGo->AddComponent<SuccessState>();
    statesGo->AddComponent<GameOverState>();
    manager->_startingState.Reset(home);
    manager->_gameplayState.Reset(gameplay);
    gameEngine->_gameStateManager.Reset(manager);

    // Music and sound switches on the runtime's mixer.
    engine::GameObject* audioGo = engine::GameObject::Create("AudioSystem");
    auto* audio = audioGo->AddComponent<Game::Audio::AudioSystem>();
    engine::GameObject* musicGo = engine::GameObject::Create("Music", audioGo->GetTransform());
    auto* music = AddMusicSource(musicGo);
    music->SetLoop(true);
    // The music plays from the start; the fades take it down and up around pictures.
    engine::AudioClip::RegisterResourceLoader();
    if (engine::Resources::Exists(std::string(MUSIC_CLIP) + ".wav")) {
        music->SetClip(engine::Resources::Load<engine::AudioClip>(MUSIC_CLIP));
        music->playOnAwake = true;
    }
    audio->_musicAudioSource.Reset(music);
    audio->_audioMixer = &engine::AudioSystem::Get().Mixer();
    gameEngine->_audioSystem.Reset(audio);

    // Where pictures of levels appear before the easel takes them.
    engine::GameObject* spawnerGo = engine::GameObject::Create("LevelSpawner");
    gameplay->_levelSpawner.Reset(spawnerGo->AddComponent<LevelSpawner>());

    // The screen controller with its four master canvases and every canvas on them.
    // Both builders load their art through one UiArt: an image both use is decoded once.
    UiArt uiArt;
    WireScreens(*gameEngine, *manager, BuildScreens(nullptr, &uiArt));
    // The menus inside those canvases, and the mediation stand-in's adverts above all.
    WireMenus(*gameEngine, gameEngine->_uiController.Get(), BuildMenus(gameEngine->_uiController.Get(), &uiArt));
    platform::mediation::AdvertScreens::Create([](const std::string& path) { return ArtTexture(path); });
    // The painting pieces, the extra colours and the played states' controls.
    WireGameplay(*gameEngine, *manager);
    if (auto* ui = gameEngine->_uiController.Get()) AssignMasterCanvases(*ui);
    if (Game::Core::GameOptions::Autoplay()) {
        auto* bot = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        bot->LevelsToPlay = Game::Core::GameOptions::Levels();
    }

    // The game's run reads its settings file (--settings FILE, else the defaults) once,
    // before start-up hands them to the services: the build settings, and the mediation
    // stand-in's outcomes under "mediation".
    if (engine::app::App* app = engine::app::App::Current(); app && !SettingsLoaded()) {
        const std::string& file = app->GetOptions().settings;
        BuildSettings::Load(file);
        if (!file.empty()) platform::mediation::MediationSdk::SetDefaultSettingsFile(file);
        SettingsLoaded() = true;
    }
    WireServices(gameEngine->Services);
    WireAnalytics(*gameEngine);
    // The stored sound and music switches reach the mixer before anything wakes: the
    // music starts playing as its object wakes, before the audio system's first frame.
    audio->UpdateVolumes();
    BeforeStartUp().Invoke(*gameEngine);
    GameEngine::InitializeOnce();
}

void MainScene::Register() {
    Gameplay::Picture::SortingLayers::Register();
    engine::Runtime::RegisterScene(GameEngineConstants::MainSceneName, &MainScene::Build);
}

}  // namespace Game::Scene
