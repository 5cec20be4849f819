/*
 * Lays out, lists for drawing and hit-tests the rows of built-in viewer profiles. Drawing and
 * clicking compute the same layout afresh on each call, so a row answers exactly where it is shown
 * as long as both pass the same window size. A row's index is also its profile's index, and its
 * printed number is one more.
 */
#include "app/window/ViewerChooser.h"

#include <algorithm>
#include <string>

#include "Scripts/Record.h"
#include "Scripts/Wordings.h"
#include "app/window/DesktopVrRuntime.h"

namespace evacvr {

namespace {

// Rectangles are x, y, width, height from the bottom-left corner, so z is a width and w a height.
struct Layout {
  glm::vec4 panel;
  float rowHeight, titleSize, rowSize;
  std::vector<glm::vec4> rows;
};

Layout layoutFor(int width, int height) {
  const auto count = builtInViewerProfiles().size();
  Layout l;
  // The other sizes follow from this: a 1280x720 window gives rows of 57.6 pixels and a panel 576
  // wide, ten rows being less than 1024.
  l.rowHeight = std::max(28.0f, height * 0.08f);
  l.titleSize = l.rowHeight * 0.5f;
  l.rowSize = l.rowHeight * 0.42f;
  const float panelW = std::min(width * 0.8f, l.rowHeight * 10);
  // Of the extra 1.6 rows, 1.3 lie above the first row's slot for the title and 0.3 stay below the
  // last.
  const float panelH = l.rowHeight * (static_cast<float>(count) + 1.6f);
  l.panel = {(width - panelW) * 0.5f, (height - panelH) * 0.5f, panelW, panelH};
  const float top = l.panel.y + panelH - l.rowHeight * 1.3f;
  for (std::size_t i = 0; i < count; ++i)
    l.rows.push_back({l.panel.x + l.rowHeight * 0.3f, top - l.rowHeight * static_cast<float>(i + 1),
                      panelW - l.rowHeight * 0.6f, l.rowHeight * 0.86f});
  return l;
}

engine::gl::UiItem box(glm::vec4 rect, glm::vec4 color) {
  engine::gl::UiItem item;
  item.rect = rect;
  item.color = color;
  return item;
}

engine::gl::UiItem label(const std::string& text, glm::vec4 rect, float size, float alignX) {
  engine::gl::UiItem item;
  item.rect = rect;
  item.text = text;
  item.fontSize = size;
  item.align = {alignX, 0.5f};
  return item;
}

}  // namespace

std::string chooserTitle(engine::App& app) {
  const Wording* wording = app.state<Wordings>().find("viewer.choose");
  if (!wording) return "Choose your viewer";
  const int language = languageIndex(record(app).Language);
  return wording->texts[language >= 0 ? language : 0];
}

std::vector<engine::gl::UiItem> chooserItems(int width, int height, const std::string& title) {
  const Layout l = layoutFor(width, height);
  std::vector<engine::gl::UiItem> items;
  items.push_back(box({0, 0, width, height}, {0, 0, 0, 0.55f}));
  items.push_back(box(l.panel, {0.13f, 0.15f, 0.18f, 0.96f}));
  const glm::vec4 titleRect{l.panel.x, l.panel.y + l.panel.w - l.rowHeight * 1.2f, l.panel.z,
                            l.rowHeight};
  items.push_back(label(title, titleRect, l.titleSize, 0.5f));
  const auto& profiles = builtInViewerProfiles();
  for (std::size_t i = 0; i < l.rows.size(); ++i) {
    const glm::vec4 r = l.rows[i];
    items.push_back(box(r, {0.24f, 0.33f, 0.45f, 1}));
    const glm::vec4 inner{r.x + l.rowHeight * 0.3f, r.y, r.z - l.rowHeight * 0.6f, r.w};
    items.push_back(label(std::to_string(i + 1) + "   " + profiles[i].name, inner, l.rowSize, 0));
  }
  return items;
}

std::optional<std::size_t> chooserRowAt(int width, int height, glm::vec2 pixel) {
  const Layout l = layoutFor(width, height);
  // Clicks count from the top, the layout from the bottom: at height 720, pixel.y 100 becomes 620.
  const float y = static_cast<float>(height) - pixel.y;
  for (std::size_t i = 0; i < l.rows.size(); ++i) {
    const glm::vec4 r = l.rows[i];
    // Rows fill 0.86 of their slot, so a click in the gap between two matches neither.
    if (pixel.x >= r.x && pixel.x < r.x + r.z && y >= r.y && y < r.y + r.w) return i;
  }
  return std::nullopt;
}

}  // namespace evacvr
