#include "Scripts/ScriptTypes.h"

#include "Scripts/ApplicationControl.h"
#include "Scripts/Data/ExitVR.h"
#include "Scripts/Data/TestInternet.h"
#include "Scripts/Data/ViewkitStartup.h"
#include "Scripts/FadeIn.h"
#include "Scripts/GameManager.h"
#include "Scripts/GoogleFormSender.h"
#include "Scripts/GoogleSheetWriter.h"
#include "Scripts/MainMenu.h"
#include "Scripts/MenuController.h"
#include "Scripts/MenuState.h"
#include "Scripts/MultiLanguage.h"

namespace evacvr {

void registerScriptTypes(engine::Registry& r) {
  r.add<MenuState>("MenuState");
  r.add<MenuController>("MenuController");
  r.add<FadeIn>("FadeIn");
  r.add<MainMenu>("MainMenu");
  r.add<MultilanguageText>("MultilanguageText");
  r.add<ExitVR>("ExitVR");
  r.add<ApplicationControl>("ApplicationControl");
  r.add<GameManager>("GameManager");
  r.add<ViewkitStartup>("ViewkitStartup");
  r.add<GoogleFormSender>("GoogleFormSender");
  r.add<GoogleSheetWriter>("GoogleSheetWriter");
  r.add<TestInternet>("TestInternet");
}

}  // namespace evacvr
