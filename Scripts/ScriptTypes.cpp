/*
 * Ties component classes to the text names under which the engine's registry knows them. The one
 * function here makes an add call per class, with the class as template argument and its name as a
 * string, and keeps no state of its own. The long include list serves these calls, since each
 * template argument has to be a type declared at this point.
 */
#include "Scripts/ScriptTypes.h"

#include "HandController/ControllerHandsManager.h"
#include "HandController/HandPose.h"
#include "MY MIRROR/MyMirror.h"
#include "Models/Characters/Player Avatars/Animations/AvatarAnimation.h"
#include "Scripts/ApplicationControl.h"
#include "Scripts/Avatar Scripts/AvatarRotate.h"
#include "Scripts/Avatar Scripts/Body_Rotation.h"
#include "Scripts/Avatar Scripts/WalkCycle.h"
#include "Scripts/Buttons.h"
#include "Scripts/ChoiceGate.h"
#include "Scripts/CountTime.h"
#include "Scripts/Data/ExitVR.h"
#include "Scripts/Data/TestInternet.h"
#include "Scripts/Data/ViewkitStartup.h"
#include "Scripts/FadeIn.h"
#include "Scripts/DeliveryNotice.h"
#include "Scripts/LanguagePicture.h"
#include "Scripts/FinishButton.h"
#include "Scripts/Follow_Points.h"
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
#include "Scripts/Rotate_Lock.h"
#include "Scripts/Tutorial.h"
#include "Scripts/TutorialPoints.h"
#include "Scripts/VoiceLines.h"
#include "Scripts/XButton.h"

namespace evacvr {

// The compiler does not compare the string with the class: renaming a class leaves its registered
// name as it was, and a mistyped name still builds. A class added to this list also needs its
// header included above.
void registerScriptTypes(engine::Registry& r) {
  r.add<MenuState>("MenuState");
  r.add<MenuController>("MenuController");
  r.add<FadeIn>("FadeIn");
  r.add<MainMenu>("MainMenu");
  r.add<ChoiceGate>("ChoiceGate");
  // Spelled with a small l as the class is, unlike the header MultiLanguage.h.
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
  r.add<MyMirror>("MyMirror");
  r.add<AvatarRotate>("AvatarRotate");
  // The underscore is part of the name, as in Rotate_Lock and Follow_Points below.
  r.add<Body_Rotation>("Body_Rotation");
  r.add<WalkCycle>("WalkCycle");
  r.add<Rotate_Lock>("Rotate_Lock");
  r.add<AvatarAnimation>("AvatarAnimation");
  r.add<XButton>("XButton");
  r.add<ControllerHandsManager>("ControllerHandsManager");
  r.add<HandPose>("HandPose");
  r.add<GoogleFormSender>("GoogleFormSender");
  r.add<GoogleSheetWriter>("GoogleSheetWriter");
  r.add<TestInternet>("TestInternet");
  r.add<Buttons>("Buttons");
  r.add<FinishButton>("FinishButton");
  r.add<DeliveryNotice>("DeliveryNotice");
  r.add<LanguagePicture>("LanguagePicture");
  r.add<Tutorial>("Tutorial");
  r.add<TutorialPoints>("TutorialPoints");
  r.add<Follow_Points>("Follow_Points");
}

}  // namespace evacvr
