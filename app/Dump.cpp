/*
 * Turns the live scene tree into JSON whose keys keep the order they are added in. DumpScenes
 * builds a stand-alone root the size of the design area and hangs each loaded scene's roots under
 * it; DumpObject does the work for one object and calls itself for the children, passing the same
 * focus down.
 */
#include "Dump.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json DumpObject(const engine::SceneObject& object, const DumpFocus& focus) {
  using json = nlohmann::ordered_json;
  json out;
  out["name"] = object.name();
  out["path"] = object.Path();
  out["activeSelf"] = object.activeSelf();
  out["activeInHierarchy"] = object.activeInHierarchy();
  // Matched by address, not by name. With the default focus the pointer is null, so neither key is
  // written.
  if (&object == focus.object) {
    out["focused"] = true;
    out["focusRing"] = focus.ringShown;
  }
  engine::RectF r = object.WorldRect();
  out["rect"] = {r.x, r.y, r.w, r.h};
  json components = json::array();
  const auto& t = object.transform();
  components.push_back({{"type", "Transform"},
                        {"position", {t.localPosition.x, t.localPosition.y}},
                        {"scale", {t.localScale.x, t.localScale.y, t.localScale.z}}});
  for (auto& c : object.components()) {
    json entry;
    entry["type"] = c->TypeName();
    entry["enabled"] = c->enabled();
    // The component adds its own fields after the type and enabled keys.
    c->Dump(entry);
    components.push_back(std::move(entry));
  }
  out["components"] = std::move(components);
  json children = json::array();
  for (auto& child : object.children()) children.push_back(DumpObject(*child, focus));
  out["children"] = std::move(children);
  return out;
}

nlohmann::ordered_json DumpScenes(const engine::SceneManager& scenes, const DumpFocus& focus) {
  using json = nlohmann::ordered_json;
  json out;
  out["name"] = "";
  out["path"] = "";
  out["activeSelf"] = true;
  out["activeInHierarchy"] = true;
  out["rect"] = {0, 0, engine::kDesignWidth, engine::kDesignHeight};
  out["components"] = json::array();
  json children = json::array();
  for (engine::Scene* scene : scenes.loadedScenes())
    for (auto& root : scene->roots()) {
      json entry = DumpObject(*root, focus);
      // Only root entries name their scene; deeper objects belong to the root they are nested
      // under.
      entry["scene"] = scene->name();
      children.push_back(std::move(entry));
    }
  out["children"] = std::move(children);
  return out;
}
