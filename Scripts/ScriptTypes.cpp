#include "Scripts/ScriptTypes.h"

#include "Scripts/ApplicationControl.h"
#include "Scripts/Buttons.h"
#include "Scripts/CountTime.h"
#include "Scripts/Data/ExitVR.h"
#include "Scripts/Data/TestInternet.h"
#include "Scripts/Data/ViewkitStartup.h"
#include "Scripts/FadeIn.h"
#include "Scripts/FinishButton.h"
#include "Scripts/GameManager.h"
#include "Scripts/GazeRaycast.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/GlaucomaOverlay.h"
#include "Scripts/GoogleFormSender.h"
#include "Scripts/GoogleSheetWriter.h"
#include "Scripts/InfoPoints.h"
#include "Scripts/MainMenu.h"
#include "Scripts/MenuController.h"
#include "Scripts/MenuState.h"
#include "Scripts/MultiLanguage.h"
#include "Scripts/VoiceLines.h"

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
  r.add<GazeTeleport>("GazeTeleport");
  r.add<InfoPoints>("InfoPoints");
  r.add<CountTime>("CountTime");
  r.add<GazeRaycast>("GazeRaycast");
  r.add<VoiceLines>("VoiceLines");
  r.add<GlaucomaOverlay>("GlaucomaOverlay");
  r.add<ViewkitStartup>("ViewkitStartup");
  r.add<GoogleFormSender>("GoogleFormSender");
  r.add<GoogleSheetWriter>("GoogleSheetWriter");
  r.add<TestInternet>("TestInternet");
  r.add<Buttons>("Buttons");
  r.add<FinishButton>("FinishButton");
}

}  // namespace evacvr
