#pragma once
// Wiring of the UI layer into an application context.

namespace engine {

class App;
class Registry;

// Adds the UI services (UiPointer, Screen) and the pointer's platform hook. Idempotent.
void installUi(App& app);
// Registers "RectTransform", "Canvas", "CanvasScaler", "Image", "Text", "InputField", "Toggle",
// "ToggleGroup" and "Button" with their scene fields.
void registerUiTypes(Registry& registry);

}  // namespace engine
