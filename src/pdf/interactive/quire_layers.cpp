// Optional-content layers: marked content in the pages, groups and memberships at the end.
#include "pdf/document/internal/quire_impl.h"
#include "pdf/interactive/internal/interactive_state.h"

namespace pdf::internal {
namespace {

// The number (1-based) of the first layer with this name in capitals, 0 for none.
std::size_t FindLayer(const std::vector<LayerEntry>& layers, const std::string& name) {
  const std::string key = UpperAscii(name);
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (UpperAscii(layers[i].name) == key) return i + 1;
  return 0;
}

constexpr int kDeepestLayer = 256;  // nesting beyond this is not listed

}  // namespace

void QuireImpl::BeginLayer(const std::string& Layer, bool StartState, bool ShowInList, const std::string& Parent) {
  if (RefusedInPdfa("BeginLayer", "livelli")) return;
  // Readers show a layer by its name and match it in names (its group's /Name, the
  // layer links): a name beyond the format's name limit is refused.
  if (!NameFits(Layer, 0)) {
    CaptureError("BeginLayer", ErrorNumber::kInvalidArgument, "Nome del livello troppo lungo", Layer);
    return;
  }
  std::size_t n = FindLayer(interactive->layers, Layer);
  if (n == 0) {
    LayerEntry e;
    e.name = Layer;
    e.startState = StartState;
    e.shownInList = ShowInList;
    e.parent = Parent;
    interactive->layers.push_back(std::move(e));
    n = interactive->layers.size();
  }
  pdfaForbiddenWritten = true;
  BeginMarkedSection('L', "/OC /" + resourcePrefix + "LAY_" + std::to_string(n) + " BDC");
}

void QuireImpl::BeginConditionalLayer(const std::string& Layers, std::int32_t Visibility) {
  if (RefusedInPdfa("BeginConditionalLayer", "livelli")) return;
  ConditionalLayerEntry e;
  e.visibility = static_cast<std::int16_t>(Visibility);
  e.layers = Layers;
  std::vector<ConditionalLayerEntry>& sections = interactive->conditionalLayers;
  sections.push_back(std::move(e));
  pdfaForbiddenWritten = true;
  BeginMarkedSection('C', "/OC /" + resourcePrefix + "GRLAY_" + std::to_string(sections.size()) + " BDC");
}

void QuireImpl::BeginMarkedSection(char kind, const std::string& mark) {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr) return;  // no content open: the mark is dropped, the layer recorded
  AppendContent(mark);
  buffer->markedSections.push_back(kind);
}

void QuireImpl::EndMarkedSection(char kind, std::string_view method) {
  ContentBuffer* buffer = ContentInUse();
  if (buffer == nullptr) return;
  // Only the innermost section of this content can end here: any other end would leave the
  // stream's BDC and EMC unbalanced.
  if (buffer->markedSections.empty() || buffer->markedSections.back() != kind) {
    CaptureError(method, ErrorNumber::kInvalidArgument,
                 kind == 'L' ? "Nessun livello aperto in questo contenuto"
                             : "Nessuna sezione condizionale aperta in questo contenuto");
    return;
  }
  buffer->markedSections.pop_back();
  AppendContent("EMC");
}

void QuireImpl::EndLayer() {
  if (!interactive->layers.empty()) EndMarkedSection('L', "EndLayer");
}

void QuireImpl::EndConditionalLayer() {
  if (!interactive->conditionalLayers.empty()) EndMarkedSection('C', "EndConditionalLayer");
}

std::string QuireImpl::LayerOrder(const std::string& parentName) {
  // Names are unique (in capitals) and each layer has one parent, so the walk from the top
  // level cannot return to a layer; the depth bound only keeps the stack small.
  struct Walk {
    std::vector<LayerEntry>& layers;
    std::string operator()(const std::string& parent, int depth) {
      std::string t;
      for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].parent != parent) continue;
        t += std::to_string(layers[i].objectNumber) + " 0 R ";
        if (depth >= kDeepestLayer) continue;
        const std::string children = (*this)(layers[i].name, depth + 1);
        if (!children.empty()) {
          layers[i].orderText = "[" + children + "] ";
          t += layers[i].orderText;
        }
      }
      return t;
    }
  };
  return Walk{interactive->layers}(parentName, 0);
}

std::string WriteLayers(QuireImpl& q) {
  InteractiveState& s = *q.interactive;
  std::string all, on, off, screen, printer;
  for (std::size_t i = 0; i < s.layers.size(); ++i) {
    LayerEntry& e = s.layers[i];
    const std::int32_t g = q.NewObject();
    q.WriteLine("<</Type /OCG /Name " + q.TextString(e.name));
    if (e.name == "SCREEN") {
      q.WriteLine("/Usage <</Print <</PrintState /OFF>> /View <</ViewState /ON>> >>");
      e.startState = true;
      screen = std::to_string(g);
    } else if (e.name == "PRINTER") {
      q.WriteLine("/Usage <</Print <</PrintState /ON>> /View <</ViewState /OFF>> >>");
      e.startState = false;
      printer = std::to_string(g);
    }
    q.WriteLine(">>");
    q.WriteEndObj();
    e.objectNumber = g;
    q.propertiesResources += "/" + q.resourcePrefix + "LAY_" + std::to_string(i + 1) + " " + std::to_string(g) + " 0 R ";
    all += std::to_string(g) + " 0 R ";
    (e.startState ? on : off) += std::to_string(g) + " 0 R ";
  }
  std::string list;
  if (!s.layers.empty()) {
    q.RequireVersion(2);
    q.LayerOrder("");
    for (const LayerEntry& e : s.layers)
      if (e.parent.empty() && e.shownInList) list += std::to_string(e.objectNumber) + " 0 R " + e.orderText;
  }
  // Every section gets its membership, an empty layer list included, so no mark names a
  // property that the resources lack.
  for (std::size_t i = 0; i < s.conditionalLayers.size(); ++i) {
    const ConditionalLayerEntry& c = s.conditionalLayers[i];
    std::string refs;
    if (!c.layers.empty()) {
      for (const std::string& name : SplitText(c.layers, ",")) {
        const std::size_t n = FindLayer(s.layers, TrimBlanks(name));
        if (n != 0) refs += std::to_string(s.layers[n - 1].objectNumber) + " 0 R ";
      }
    }
    const std::int32_t m = q.NewObject();
    q.WriteLine("<</Type /OCMD");
    q.WriteLine("/OCGs [" + refs + "]");
    static constexpr const char* kPolicies[4] = {"/P /AnyOn", "/P /AnyOff", "/P /AllOn", "/P /AllOff"};
    if (c.visibility >= 0 && c.visibility <= 3) q.WriteLine(kPolicies[c.visibility]);
    q.WriteLine(">>");
    q.WriteEndObj();
    q.propertiesResources +=
        "/" + q.resourcePrefix + "GRLAY_" + std::to_string(i + 1) + " " + std::to_string(m) + " 0 R ";
    q.RequireVersion(2);
  }
  if (s.layers.empty()) return {};
  std::string u;
  if (!printer.empty()) u += printer + " 0 R ";
  if (!screen.empty()) u += screen + " 0 R ";
  // An object of its own, so that the title's string is encrypted with that object's key.
  const std::int32_t properties = q.NewObject();
  std::string t = "<</OCGs [" + all + "] /D <</AS [ ";
  if (!printer.empty()) t += "<</Event /Print /OCGs [" + u + "] /Category [/Print]>> ";
  if (!screen.empty()) t += "<</Event /View /OCGs [" + u + "] /Category [/View]>> ";
  t += "]\n/ON [" + on + "] \n/OFF [" + off + "] \n/Order [" + q.TextString(q.docTitle) + " " + list + "]>>  >>";
  q.WriteLine(t);
  q.WriteEndObj();
  return "/OCProperties " + std::to_string(properties) + " 0 R";
}

}  // namespace pdf::internal
