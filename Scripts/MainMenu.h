#pragma once
// The main menu: holds the menu scene's panels, input fields and toggles, stores the participant's
// selections in the record, restores the toggles from it, and starts the tutorial or a scenario.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class InputField;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace evacvr {

class MainMenu : public engine::Component {
 public:
  engine::InputField* userID = nullptr;
  engine::InputField* code_scenarios = nullptr;
  engine::Text* code = nullptr;
  engine::Node* WelcomePanel = nullptr;
  engine::Node* Language_Panel = nullptr;
  engine::Node* Username_Panel = nullptr;
  engine::Node* MainMenu_Panel = nullptr;
  engine::Node* Settings_Scroll = nullptr;
  engine::Node* About_Panel = nullptr;
  engine::Node* Scenarios_Panel = nullptr;
  engine::Node* PartnersScroll = nullptr;
  engine::Node* TheProject_Scroll = nullptr;
  engine::Node* Instructions_Scroll = nullptr;
  engine::Node* sc1 = nullptr;
  engine::Node* sc2 = nullptr;
  engine::Node* sc3 = nullptr;
  engine::Node* menu_buttons = nullptr;
  engine::ToggleGroup* Country_ToggleGroup = nullptr;
  engine::ToggleGroup* Language_ToggleGroup = nullptr;
  engine::ToggleGroup* VisionDisorder_ToggleGroup = nullptr;
  engine::InputField* ID_2 = nullptr;
  engine::Toggle *EN_Lang = nullptr, *GR_Lang = nullptr, *SPA_LANG = nullptr, *GER_LANG = nullptr,
                 *POR_LANG = nullptr;
  engine::Toggle *CY = nullptr, *SPA = nullptr, *POR = nullptr, *IRE = nullptr, *GER = nullptr,
                 *OTH_EU = nullptr, *OTH_NON_EU = nullptr;
  engine::Toggle *VS_YES = nullptr, *VS_NO = nullptr;
  // Second references to the fourteen toggles; nothing reads them.
  engine::Toggle *EN_Lang_OR = nullptr, *GR_Lang_OR = nullptr, *SPA_LANG_OR = nullptr,
                 *GER_LANG_OR = nullptr, *POR_LANG_OR = nullptr;
  engine::Toggle *CY_OR = nullptr, *SPA_OR = nullptr, *POR_OR = nullptr, *IRE_OR = nullptr,
                 *GER_OR = nullptr, *OTH_EU_OR = nullptr, *OTH_NON_EU_OR = nullptr;
  engine::Toggle *VS_YES_OR = nullptr, *VS_NO_OR = nullptr;

  void onCreate() override;
  void update() override;

  void userID_Button();
  void User2();
  void Submit_Country();
  void Submit_Language();
  void Submit_VisionDisorder();
  void UpdateToggles();
  void Tutorial_Scene();
  void Scenario1();
  void Scenario2();
  void Scenario3();
  void Open_Website();

  static void describe(engine::TypeBuilder<MainMenu>& b);

 private:
  // The first toggle that is on in `group`, its label's text stored in `field`.
  void submit(engine::ToggleGroup* group, std::optional<std::string>& field);
  void startScenario(const char* scenario);
};

}  // namespace evacvr
